/*
 * Keeps a list of commands with the window labels that may call each, and answers lookups by
 * scanning it. A command or label that is not listed is refused, so a new command stays
 * unreachable until it gets an entry.
 */
#include "permission_table.hpp"

#include <algorithm>

namespace quorvel {

PermissionTable PermissionTable::desktop_default() {
  const std::string main(kMainLabel);
  const std::string focus(kFocusLabel);
  return PermissionTable({
      {"read_session", {main}},
      {"write_session", {main}},
      {"delete_session", {main}},
      {"schedule_focus", {main}},
      {"set_focus_widget", {main}},
      {"restart_app", {main}},
      {"check_update", {main}},
      {"install_update", {main}},
      {"release_update", {main}},
      {"open_external", {main}},
      {"notification_permission", {main}},
      {"request_notification_permission", {main}},
      {"show_notification", {main}},
      {"save_file", {main}},
      {"focus_widget_action", {focus}},
      {"start_window_drag", {focus}},
      {"app_info", {main, focus}},
      {"window_state", {main, focus}},
  });
}

// Both comparisons are exact and case-sensitive. If a command has several entries, their labels
// add up, because the scan goes on past an entry that lacks the label.
bool PermissionTable::grants(std::string_view command, std::string_view label) const {
  return std::any_of(m_grants.begin(), m_grants.end(), [&](const Grant& grant) {
    return grant.command == command &&
           std::find(grant.labels.begin(), grant.labels.end(), label) != grant.labels.end();
  });
}

void PermissionTable::grant(std::string_view command, std::string_view label) {
  // Granting the same pair again changes nothing, which keeps labels from repeating within an
  // entry.
  if (grants(command, label)) return;
  auto it = std::find_if(m_grants.begin(), m_grants.end(),
                         [&](const Grant& existing) { return existing.command == command; });
  if (it == m_grants.end()) {
    m_grants.push_back({std::string(command), {std::string(label)}});
  } else {
    it->labels.emplace_back(label);
  }
}

}  // namespace quorvel

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel {

inline constexpr std::string_view kMainLabel = "main";
inline constexpr std::string_view kFocusLabel = "focus";

// Which window labels may call which bridge commands. The bridge checks it
// before any handler runs; handlers that care make their own label check too.
class PermissionTable {
 public:
  struct Grant {
    std::string command;
    std::vector<std::string> labels;
  };

  explicit PermissionTable(std::vector<Grant> grants) : m_grants(std::move(grants)) {}

  // The built-in grants of the desktop app.
  static PermissionTable desktop_default();

  bool grants(std::string_view command, std::string_view label) const;
  void grant(std::string_view command, std::string_view label);
  const std::vector<Grant>& entries() const { return m_grants; }

 private:
  std::vector<Grant> m_grants;
};

}  // namespace quorvel

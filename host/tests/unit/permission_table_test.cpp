/*
 * Checks which window label may run which command in the table from desktop_default(). Single
 * pairs of command and label are looked up in three groups, and a separate test adds grants to a
 * table of its own to see that they reach no other pair.
 */
#include "permission_table.hpp"

#include <gtest/gtest.h>

namespace {

using quorvel::PermissionTable;

struct Case {
  const char* command;
  const char* label;
  bool granted;
};

class DesktopPermissions : public testing::TestWithParam<Case> {};

TEST_P(DesktopPermissions, GrantsByWindowLabel) {
  const Case& c = GetParam();
  EXPECT_EQ(PermissionTable::desktop_default().grants(c.command, c.label), c.granted)
      << c.command << " from " << c.label;
}

// Where a command has two rows, they show that the label alone decides. A lone "focus" row checks
// only the refusal.
INSTANTIATE_TEST_SUITE_P(
    MainOnly, DesktopPermissions,
    testing::Values(Case{"read_session", "main", true}, Case{"read_session", "focus", false},
                    Case{"write_session", "focus", false}, Case{"delete_session", "focus", false},
                    Case{"schedule_focus", "focus", false},
                    Case{"set_focus_widget", "focus", false}, Case{"restart_app", "main", true},
                    Case{"restart_app", "focus", false}, Case{"open_external", "focus", false},
                    Case{"show_notification", "main", true},
                    Case{"show_notification", "focus", false},
                    Case{"request_notification_permission", "focus", false},
                    Case{"save_file", "main", true}, Case{"save_file", "focus", false}));

// "main" holds no superset of the rights of "focus": these two commands are refused to it.
INSTANTIATE_TEST_SUITE_P(FocusOnly, DesktopPermissions,
                         testing::Values(Case{"focus_widget_action", "focus", true},
                                         Case{"focus_widget_action", "main", false},
                                         Case{"start_window_drag", "focus", true},
                                         Case{"start_window_drag", "main", false}));

// Whatever the table doesn't know is refused, be it a label, an empty label or a command. Names
// are matched with their case, so "Restart_App" is refused to "main" although "restart_app" is
// granted.
INSTANTIATE_TEST_SUITE_P(
    BothAndNeither, DesktopPermissions,
    testing::Values(Case{"app_info", "main", true}, Case{"app_info", "focus", true},
                    Case{"window_state", "main", true}, Case{"window_state", "focus", true},
                    Case{"app_info", "other", false}, Case{"app_info", "", false},
                    Case{"format_disk", "main", false}, Case{"Restart_App", "main", false}));

TEST(PermissionTableGrant, AddsOneLabelWithoutTouchingOthers) {
  PermissionTable table = PermissionTable::desktop_default();
  // By default this command belongs to "main" and not to "focus", as the MainOnly rows show. The
  // new label has to join the old one, not replace it.
  table.grant("restart_app", "focus");
  table.grant("probe", "main");
  EXPECT_TRUE(table.grants("restart_app", "focus"));
  EXPECT_TRUE(table.grants("restart_app", "main"));
  EXPECT_TRUE(table.grants("probe", "main"));
  EXPECT_FALSE(table.grants("probe", "focus"));
  EXPECT_FALSE(table.grants("read_session", "focus"));
}

}  // namespace

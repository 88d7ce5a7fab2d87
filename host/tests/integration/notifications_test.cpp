/*
 * Drives the notification permission, the question dialog and the desktop notifications of a real
 * application instance. Each test builds an AppHarness, prepares the stored answer if it needs
 * one, and then makes its calls inside the body given to harness.run. The stored answer is a
 * single file in the data directory: some tests seed it, the prompt test reads it back, and the
 * delivery tests need it to get past the permission check. Tests that expect a delivered
 * notification start a FakeNotificationService before the run and read what it recorded
 * afterwards.
 */
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "../unit/case_name.hpp"
#include "app_harness.hpp"

namespace quorvel_test {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, just as an empty file does, so the prompt
// test checks for existence separately.
std::string read_file(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Call this before harness.run, so that the answer is in place when the application starts. The
// directory may not exist yet and is created first. The stream is a temporary: the file is flushed
// and closed when the statement ends.
void store_permission(const AppHarness& harness, const char* value) {
  fs::create_directories(harness.data_dir());
  std::ofstream(harness.data_dir() / "notification-permission") << value;
}

// The question dialogs on screen.
std::vector<GtkDialog*> visible_prompts() {
  GList* toplevels = gtk_window_list_toplevels();
  std::vector<GtkDialog*> found;
  for (GList* item = toplevels; item != nullptr; item = item->next) {
    // A dialog that still exists but is hidden does not count as a question on screen.
    if (GTK_IS_MESSAGE_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data))) {
      found.push_back(GTK_DIALOG(item->data));
    }
  }
  // GTK hands over the list but keeps ownership of the windows, so only the list nodes are freed.
  g_list_free(toplevels);
  return found;
}

// Null means no question is showing, which is how the tests prove that a request was settled
// without asking.
GtkDialog* find_prompt() {
  const auto prompts = visible_prompts();
  return prompts.empty() ? nullptr : prompts.front();
}

// A missing button gives a readable placeholder, so the comparison fails with a clear message
// instead of handing null to gtk_button_get_label.
std::string button_label(GtkDialog* dialog, GtkResponseType response) {
  GtkWidget* button = gtk_dialog_get_widget_for_response(dialog, response);
  return button != nullptr ? gtk_button_get_label(GTK_BUTTON(button)) : "<none>";
}

// With no stored answer, the bridge command and the engine's own Notification.permission must
// agree.
TEST(NotificationPermission, IsDefaultUntilTheUserAnswers) {
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    EXPECT_EQ(harness.call(main, "notification_permission")["value"], "default");
    EXPECT_EQ(*harness.js(main, "return Notification.permission;"), "default");
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

TEST(NotificationPermission, EngineRequestsFollowTheStoredAnswer) {
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    // Not asked yet: the page's own request is refused without a question.
    EXPECT_EQ(*harness.js(main, "return await Notification.requestPermission();"), "denied");
    EXPECT_EQ(find_prompt(), nullptr);
    // The engine's refusal is not recorded as the user's answer, so the state is still the
    // unanswered one.
    EXPECT_EQ(harness.call(main, "notification_permission")["value"], "default");
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

TEST(NotificationPermission, StoredAnswerIsWhatThePageSeesFromTheStart) {
  AppHarness harness;
  store_permission(harness, "granted");
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    EXPECT_EQ(harness.call(main, "notification_permission")["value"], "granted");
    EXPECT_EQ(*harness.js(main, "return Notification.permission;"), "granted");
    EXPECT_EQ(
        *harness.js(main,
                    "return (await navigator.permissions.query({name: 'notifications'})).state;"),
        "granted");
    EXPECT_EQ(*harness.js(main, "return await Notification.requestPermission();"), "granted");
    // Already granted: no question, the answer comes at once.
    EXPECT_EQ(harness.call(main, "request_notification_permission")["value"], "granted");
    EXPECT_EQ(find_prompt(), nullptr);
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

// One way of closing the question. The answer the callers get and the answer kept on disk are
// separate: "not_now" replies denied and stores it, while "dismissed" also replies denied but
// writes no file, so the permission reads default again.
struct PromptCase {
  const char* name;
  GtkResponseType response;
  const char* answer;
  const char* stored;  // the state file afterwards; nullptr: no file
};

class NotificationPrompt : public testing::TestWithParam<PromptCase> {};

TEST_P(NotificationPrompt, AsksInPortugueseAndRemembersTheAnswer) {
  const PromptCase& c = GetParam();
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    // Two requests, then a barrier: calls reach the host in order, so once
    // app_info has answered, both requests are waiting on the question.
    const auto barrier = harness.js(main, R"(
      window.__answers = Promise.all([
        window.harness.call("request_notification_permission", {}, 30000),
        window.harness.call("request_notification_permission", {}, 30000)]);
      return (await window.harness.call("app_info", {})).ok;)");
    // The script's result is checked before it is dereferenced; a failed ASSERT leaves only this
    // lambda, and the test goes on after harness.run.
    ASSERT_TRUE(barrier.ok()) << barrier.error().message;
    ASSERT_EQ(*barrier, true);
    const auto prompts = visible_prompts();
    ASSERT_EQ(prompts.size(), 1U) << "one question for both requests";
    GtkDialog* dialog = prompts.front();
    // g_object_get returns a new copy of the string, which the test has to free.
    gchar* text = nullptr;
    g_object_get(dialog, "text", &text, nullptr);
    EXPECT_STREQ(text, "Permitir notificações do Quorvel?");
    g_free(text);
    EXPECT_EQ(button_label(dialog, GTK_RESPONSE_REJECT), "Agora não");
    EXPECT_EQ(button_label(dialog, GTK_RESPONSE_ACCEPT), "Permitir");
    EXPECT_TRUE(gtk_window_get_modal(GTK_WINDOW(dialog)));
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(dialog)),
              harness.app().windows()->find("main")->gtk_window());

    // Emits the response directly, as a click on the button would. GTK_RESPONSE_DELETE_EVENT is
    // what GTK reports when a dialog is closed through the window manager.
    gtk_dialog_response(dialog, c.response);
    // The first script could not await its own requests, because they finish only after the dialog
    // is answered here. It left the promise on window so that this second script can collect both
    // replies.
    const auto answers = harness.js(main, "return await window.__answers;");
    ASSERT_TRUE(answers.ok()) << answers.error().message;
    // Both waiting calls got the one answer.
    for (const auto& reply : *answers) EXPECT_EQ(reply["value"], c.answer) << reply.dump();
    EXPECT_EQ(find_prompt(), nullptr);

    const fs::path file = harness.data_dir() / "notification-permission";
    if (c.stored == nullptr) {
      EXPECT_FALSE(fs::exists(file));
    } else {
      EXPECT_EQ(read_file(file), c.stored);
    }
    EXPECT_EQ(harness.call(main, "notification_permission")["value"],
              c.stored != nullptr ? c.stored : "default");
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

// The case names become part of the test names, so they must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, NotificationPrompt,
    testing::Values(PromptCase{"allow", GTK_RESPONSE_ACCEPT, "granted", "granted"},
                    PromptCase{"not_now", GTK_RESPONSE_REJECT, "denied", "denied"},
                    PromptCase{"dismissed", GTK_RESPONSE_DELETE_EVENT, "denied", nullptr}),
    [](const testing::TestParamInfo<PromptCase>& prompt) { return prompt.param.name; });

// No answer is stored, so all three calls lack permission. The last two still report invalid
// arguments, which pins the order: arguments are checked before permission.
TEST(ShowNotification, NeedsPermissionAndValidArguments) {
  AppHarness harness;
  const auto result = harness.run([&] {
    WebKitWebView* main = harness.view("main");
    EXPECT_EQ(failure_of(harness.call(main, "show_notification", {{"title", "Oi"}, {"body", "x"}})),
              "denied: Notifications are not permitted");
    EXPECT_EQ(failure_of(harness.call(main, "show_notification", {{"body", "x"}})),
              "invalid_arguments: Invalid arguments");
    EXPECT_EQ(failure_of(harness.call(main, "show_notification", {{"title", "Oi"}, {"body", 3}})),
              "invalid_arguments: Invalid arguments");
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

// Permission is granted but no fake service is started, so the failure comes from the empty bus.
// The call also leaves out the body and still gets past the argument check, so a title alone is
// enough.
TEST(ShowNotification, IsNotAvailableWithoutANotificationService) {
  AppHarness harness;
  store_permission(harness, "granted");
  const auto result = harness.run([&] {
    EXPECT_EQ(
        failure_of(harness.call(harness.view("main"), "show_notification", {{"title", "Oi"}})),
        "not_available: Notifications are not available");
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
}

TEST(ShowNotification, ReachesTheDesktopNotificationService) {
  AppHarness harness;
  store_permission(harness, "granted");
  // Started before the run so that the service is already on the bus when the call is made. Its
  // record goes beside the data directory, not into it.
  FakeNotificationService server(harness.data_dir().parent_path() / "notifications.jsonl");
  ASSERT_TRUE(server.wait_until_ready()) << "the fake notification service did not start";
  const auto result = harness.run([&] {
    const auto reply =
        harness.call(harness.view("main"), "show_notification",
                     {{"title", "Sessão de foco"}, {"body", "Seu tempo de foco terminou."}});
    EXPECT_EQ(reply["ok"], true) << reply.dump();
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
  const auto sent = server.notifications();
  // Guards the index below and also catches a notification sent twice.
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0]["summary"], "Sessão de foco");
  EXPECT_EQ(sent[0]["body"], "Seu tempo de foco terminou.");
  EXPECT_EQ(sent[0]["app_name"], "Quorvel");
  EXPECT_EQ(sent[0]["desktop_entry"], harness.config().app_id);
}

// Servers that render markup in the body get the page's text escaped, so
// it shows as written; the others get it as it is.
struct MarkupCase {
  const char* name;
  // What the fake server says it supports. The two cases differ only in "body-markup", so that
  // entry alone decides whether the body is escaped.
  std::vector<std::string> capabilities;
  std::string expected_body;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const MarkupCase& c, std::ostream* out) { *out << c.name; }

class NotificationBody : public testing::TestWithParam<MarkupCase> {};

// Holds all four characters that the expected text replaces: <, >, the double quote and &.
// Escaping & after the others would show up here, as &lt; would turn into &amp;lt;.
constexpr const char* kMarkupBody = R"(<a href="https://x.example/">clique</a> & <b>ganhe</b>)";

TEST_P(NotificationBody, IsEscapedOnlyWhereTheServerRendersMarkup) {
  AppHarness harness;
  store_permission(harness, "granted");
  FakeNotificationService server(harness.data_dir().parent_path() / "notifications.jsonl",
                                 GetParam().capabilities);
  ASSERT_TRUE(server.wait_until_ready()) << "the fake notification service did not start";
  const auto result = harness.run([&] {
    const auto reply = harness.call(harness.view("main"), "show_notification",
                                    {{"title", "<i>Oi</i>"}, {"body", kMarkupBody}});
    EXPECT_EQ(reply["ok"], true) << reply.dump();
  });
  ASSERT_TRUE(result.ok()) << result.error().message;
  const auto sent = server.notifications();
  ASSERT_EQ(sent.size(), 1U);
  EXPECT_EQ(sent[0]["body"], GetParam().expected_body);
  EXPECT_EQ(sent[0]["summary"], "<i>Oi</i>") << "the summary is never markup";
}

INSTANTIATE_TEST_SUITE_P(
    Servers, NotificationBody,
    testing::Values(MarkupCase{"rendering_markup",
                               {"body", "body-markup", "actions"},
                               "&lt;a href=&quot;https://x.example/&quot;&gt;clique&lt;/a&gt; "
                               "&amp; &lt;b&gt;ganhe&lt;/b&gt;"},
                    MarkupCase{"plain_text", {"body", "actions"}, kMarkupBody}),
    CaseName());

}  // namespace
}  // namespace quorvel_test

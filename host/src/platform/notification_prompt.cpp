/*
 * One dialog serves a queue of callbacks. ask() queues its callback and opens the dialog only if
 * none is up; a button, a close or the parent's destruction then leads to finish(), which takes
 * the dialog down and gives everyone in m_waiting the same answer. A non-null m_dialog means the
 * question is open.
 */
#include "notification_prompt.hpp"

#include <utility>

#include "callback_guard.hpp"

namespace quorvel {
namespace {

constexpr const char* kQuestion = "Permitir notificações do Quorvel?";
constexpr const char* kNotNow = "Agora não";
constexpr const char* kAllow = "Permitir";

}  // namespace

NotificationPrompt::~NotificationPrompt() {
  if (m_dialog != nullptr) {
    m_response.disconnect();
    m_destroy.disconnect();
    gtk_widget_destroy(std::exchange(m_dialog, nullptr));
  }
  // Callers still waiting are told kDismissed rather than left without an answer.
  for (const Callback& done : std::exchange(m_waiting, {})) done(PromptAnswer::kDismissed);
}

void NotificationPrompt::ask(GtkWindow* parent, Callback done) {
  m_waiting.push_back(std::move(done));
  if (m_dialog != nullptr) {
    // The open dialog keeps its first parent; the one passed here is not used.
    gtk_window_present(GTK_WINDOW(m_dialog));
    return;
  }
  m_dialog = gtk_message_dialog_new(
      parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", kQuestion);
  gtk_dialog_add_buttons(GTK_DIALOG(m_dialog), kNotNow, GTK_RESPONSE_REJECT, kAllow,
                         GTK_RESPONSE_ACCEPT, nullptr);
  gtk_window_set_title(GTK_WINDOW(m_dialog), "Quorvel");
  m_response = connect_signal(m_dialog, "response", G_CALLBACK(on_response), this);
  m_destroy = connect_signal(m_dialog, "destroy", G_CALLBACK(on_destroy), this);
  gtk_widget_show_all(m_dialog);
}

void NotificationPrompt::on_response(GtkDialog* /*dialog*/, gint response, gpointer self) {
  guard_callback("notification prompt", [&] {
    // Closing the dialog without a button sends another response code, which stays kDismissed.
    PromptAnswer answer = PromptAnswer::kDismissed;
    if (response == GTK_RESPONSE_ACCEPT) answer = PromptAnswer::kAllow;
    if (response == GTK_RESPONSE_REJECT) answer = PromptAnswer::kNotNow;
    static_cast<NotificationPrompt*>(self)->finish(answer);
  });
}

void NotificationPrompt::on_destroy(GtkWidget* /*dialog*/, gpointer self) {
  // Closed with its parent, before any answer.
  guard_callback("notification prompt", [&] {
    auto* prompt = static_cast<NotificationPrompt*>(self);
    // GTK is already destroying the widget, so the pointer is cleared to keep finish() from
    // destroying it again.
    prompt->m_dialog = nullptr;
    prompt->finish(PromptAnswer::kDismissed);
  });
}

void NotificationPrompt::finish(PromptAnswer answer) {
  // Disconnected before the destroy below: otherwise on_destroy would run a nested
  // finish(kDismissed) and empty m_waiting before the real answer, say kAllow, was handed out.
  m_response.disconnect();
  m_destroy.disconnect();
  if (GtkWidget* dialog = std::exchange(m_dialog, nullptr)) gtk_widget_destroy(dialog);
  // The queue is emptied before the calls, so a callback may call ask() again and get a new
  // dialog.
  for (const Callback& done : std::exchange(m_waiting, {})) done(answer);
}

}  // namespace quorvel

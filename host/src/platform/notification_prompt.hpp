#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <vector>

#include "signal_connection.hpp"

namespace quorvel {

enum class PromptAnswer { kAllow, kNotNow, kDismissed };

// The modal question asking the user to allow notifications. Requests made
// while it is open wait for the same answer instead of stacking dialogs.
class NotificationPrompt {
 public:
  using Callback = std::function<void(PromptAnswer)>;

  NotificationPrompt() = default;
  NotificationPrompt(const NotificationPrompt&) = delete;
  NotificationPrompt& operator=(const NotificationPrompt&) = delete;
  ~NotificationPrompt();

  void ask(GtkWindow* parent, Callback done);

 private:
  static void on_response(GtkDialog* dialog, gint response, gpointer self);
  static void on_destroy(GtkWidget* dialog, gpointer self);
  void finish(PromptAnswer answer);

  GtkWidget* m_dialog = nullptr;
  std::vector<Callback> m_waiting;
  SignalConnection m_response;
  SignalConnection m_destroy;
};

}  // namespace quorvel

#pragma once

#include <glib-object.h>

namespace quorvel {

// One signal handler, disconnected when this holder goes away, unless the
// object emitting the signal is already gone.
class SignalConnection {
 public:
  SignalConnection() = default;
  SignalConnection(gpointer instance, gulong handler_id);
  SignalConnection(SignalConnection&& other) noexcept;
  SignalConnection& operator=(SignalConnection&& other) noexcept;
  SignalConnection(const SignalConnection&) = delete;
  SignalConnection& operator=(const SignalConnection&) = delete;
  ~SignalConnection();

  void disconnect();

 private:
  GWeakRef m_instance{};
  gulong m_handler_id = 0;
};

SignalConnection connect_signal(gpointer instance, const char* signal, GCallback callback,
                                gpointer data);

}  // namespace quorvel

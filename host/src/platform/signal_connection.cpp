/*
 * Ties a GObject signal handler to the lifetime of a C++ holder. The holder keeps only a weak
 * reference, so it does not keep the emitter alive; each g_weak_ref_get yields a strong reference
 * that must be dropped again.
 */
#include "signal_connection.hpp"

#include <utility>

namespace quorvel {

SignalConnection::SignalConnection(gpointer instance, gulong handler_id)
    : m_handler_id(handler_id) {
  g_weak_ref_init(&m_instance, instance);
}

// Assignment may run here because the member initialisers already leave an empty reference and id
// 0.
SignalConnection::SignalConnection(SignalConnection&& other) noexcept { *this = std::move(other); }

SignalConnection& SignalConnection::operator=(SignalConnection&& other) noexcept {
  if (this == &other) return *this;
  disconnect();
  // GObject tracks a weak reference by its address, so it is set anew here instead of being copied
  // bytewise.
  gpointer instance = g_weak_ref_get(&other.m_instance);
  g_weak_ref_set(&m_instance, instance);
  if (instance != nullptr) g_object_unref(instance);
  m_handler_id = std::exchange(other.m_handler_id, 0);
  g_weak_ref_set(&other.m_instance, nullptr);
  return *this;
}

SignalConnection::~SignalConnection() {
  disconnect();
  g_weak_ref_clear(&m_instance);
}

void SignalConnection::disconnect() {
  gpointer instance = g_weak_ref_get(&m_instance);
  if (instance != nullptr) {
    if (m_handler_id != 0 && g_signal_handler_is_connected(instance, m_handler_id)) {
      g_signal_handler_disconnect(instance, m_handler_id);
    }
    g_object_unref(instance);
  }
  // Clearing both fields makes a repeated call harmless, such as the destructor's after an
  // explicit disconnect().
  m_handler_id = 0;
  g_weak_ref_set(&m_instance, nullptr);
}

SignalConnection connect_signal(gpointer instance, const char* signal, GCallback callback,
                                gpointer data) {
  return {instance, g_signal_connect(instance, signal, callback, data)};
}

}  // namespace quorvel

#pragma once

#include <glib.h>

#include <functional>
#include <optional>
#include <string>

#include "secret_memory.hpp"

namespace quorvel {

// What a vault operation came to. The commands turn it into their texts.
enum class VaultStatus {
  kOk,
  kUnavailable,  // no secret store to talk to (no bus, no Secret Service)
  kFailed,       // the store answered with an error (locked, no collection...)
};

struct VaultRead {
  VaultStatus status = VaultStatus::kFailed;
  std::optional<SecretString> secret;  // kOk with a saved session
};

// The signed-in session, kept as one item of the desktop's secret store
// (freedesktop Secret Service): attributes service = the app id and
// user = "session", in the default (login) collection. Every operation runs
// on the worker pool and answers on the main loop. The secret is never
// logged, cached or kept here after the call: buffers are wiped.
class SessionVault {
 public:
  explicit SessionVault(std::string service) : m_service(std::move(service)) {}

  void read(std::function<void(VaultRead)> done) const;
  // Replaces any earlier session.
  void write(SecretString value, std::function<void(VaultStatus)> done) const;
  // Succeeds also when nothing was saved.
  void remove(std::function<void(VaultStatus)> done) const;

  const std::string& service() const { return m_service; }

 private:
  std::string m_service;
};

// How an error from libsecret or GDBus counts; the full mapping is
// described in session_vault.cpp.
VaultStatus classify_vault_error(const GError& error);

}  // namespace quorvel

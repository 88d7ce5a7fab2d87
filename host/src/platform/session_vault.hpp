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

// Where the signed-in session is kept. Every operation answers exactly once
// on the main loop.
class SessionStore {
 public:
  SessionStore() = default;
  SessionStore(const SessionStore&) = default;
  SessionStore& operator=(const SessionStore&) = default;
  SessionStore(SessionStore&&) = default;
  SessionStore& operator=(SessionStore&&) = default;
  virtual ~SessionStore() = default;

  // kOk with no secret when nothing is saved.
  virtual void read(std::function<void(VaultRead)> done) const = 0;
  // Replaces any earlier session.
  virtual void write(SecretString value, std::function<void(VaultStatus)> done) const = 0;
  // Succeeds also when nothing was saved.
  virtual void remove(std::function<void(VaultStatus)> done) const = 0;
};

// The signed-in session, kept as one item of the desktop's secret store
// (freedesktop Secret Service): attributes service = the app id and
// user = "session", in the default (login) collection. Every operation runs
// on the worker pool and answers on the main loop. The secret is never
// logged, cached or kept here after the call: buffers are wiped.
class SessionVault final : public SessionStore {
 public:
  explicit SessionVault(std::string service) : m_service(std::move(service)) {}

  void read(std::function<void(VaultRead)> done) const override;
  void write(SecretString value, std::function<void(VaultStatus)> done) const override;
  void remove(std::function<void(VaultStatus)> done) const override;

  const std::string& service() const { return m_service; }

 private:
  std::string m_service;
};

// How an error from libsecret or GDBus counts; the full mapping is
// described in session_vault.cpp.
VaultStatus classify_vault_error(const GError& error);

}  // namespace quorvel

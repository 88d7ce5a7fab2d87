#include "session_vault.hpp"

#include <gio/gio.h>
#include <libsecret/secret.h>

#include <memory>
#include <string_view>
#include <utility>

#include "blocking_job.hpp"
#include "gobject_ptr.hpp"

// Nothing in this file may log, copy or keep the session text: it is the
// user's bearer token.

namespace quorvel {
namespace {

// Items are matched by (service, user) alone, whatever schema wrote them.
const SecretSchema kSchema = {
    "app.quorvel.Session",
    SECRET_SCHEMA_DONT_MATCH_NAME,
    {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
     {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
     {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    0,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};
constexpr const char* kUser = "session";
// Shown in the user's keyring manager.
constexpr const char* kLabel = "Sessão do Quorvel";

using HashTablePtr = UniqueHandle<GHashTable, &g_hash_table_unref>;
using SecretValuePtr = UniqueHandle<SecretValue, &secret_value_unref>;

HashTablePtr entry_attributes(const std::string& service) {
  return HashTablePtr(
      secret_attributes_build(&kSchema, "service", service.c_str(), "user", kUser, nullptr));
}

// The error's text for the log; libsecret's messages never hold secrets.
VaultStatus failed(const char* action, GError* raw_error) {
  const GErrorPtr error(raw_error);
  if (!error) {
    g_warning("Session vault: could not %s (no reason given)", action);
    return VaultStatus::kFailed;
  }
  const VaultStatus status = classify_vault_error(*error);
  if (status == VaultStatus::kUnavailable) {
    g_message("Session vault: secret store unavailable (%s)", error->message);
  } else {
    g_warning("Session vault: could not %s: %s", action, error->message);
  }
  return status;
}

// Opening the entry: reach the Secret Service on the session bus and open
// a transfer session with it. Any failure here means there is no store.
GObjectPtr<SecretService> open_store(VaultStatus& status) {
  GError* raw_error = nullptr;
  auto service = GObjectPtr<SecretService>::adopt(
      secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &raw_error));
  if (!service) {
    const GErrorPtr error(raw_error);
    g_message("Session vault: secret store unavailable (%s)",
              error ? error->message : "no reason given");
    status = VaultStatus::kUnavailable;
  }
  return service;
}

VaultRead read_entry(const std::string& service_name) {
  VaultRead result;
  const GObjectPtr<SecretService> service = open_store(result.status);
  if (!service) return result;
  const HashTablePtr attributes = entry_attributes(service_name);
  GError* raw_error = nullptr;
  const SecretValuePtr value(
      secret_service_lookup_sync(service.get(), &kSchema, attributes.get(), nullptr, &raw_error));
  if (raw_error != nullptr) {
    result.status = failed("read the session", raw_error);
    return result;
  }
  result.status = VaultStatus::kOk;
  if (!value) return result;  // nothing saved
  gsize length = 0;
  const gchar* bytes = secret_value_get(value.get(), &length);
  // The session is text; anything else under our attributes is not ours.
  if (g_utf8_validate(bytes, static_cast<gssize>(length), nullptr) == FALSE) {
    g_warning("Session vault: the saved session is not text");
    result.status = VaultStatus::kFailed;
    return result;
  }
  result.secret.emplace(std::string_view(bytes, length));
  return result;
}

VaultStatus write_entry(const std::string& service_name, const SecretString& text) {
  VaultStatus status = VaultStatus::kFailed;
  const GObjectPtr<SecretService> service = open_store(status);
  if (!service) return status;
  const HashTablePtr attributes = entry_attributes(service_name);
  // libsecret copies the text into memory it wipes on release.
  const SecretValuePtr value(
      secret_value_new(text.c_str(), static_cast<gssize>(text.size()), "text/plain"));
  GError* raw_error = nullptr;
  if (secret_service_store_sync(service.get(), &kSchema, attributes.get(),
                                SECRET_COLLECTION_DEFAULT, kLabel, value.get(), nullptr,
                                &raw_error) == FALSE) {
    return failed("save the session", raw_error);
  }
  return VaultStatus::kOk;
}

VaultStatus remove_entry(const std::string& service_name) {
  VaultStatus status = VaultStatus::kFailed;
  const GObjectPtr<SecretService> service = open_store(status);
  if (!service) return status;
  const HashTablePtr attributes = entry_attributes(service_name);
  GError* raw_error = nullptr;
  // FALSE without an error: there was nothing to remove.
  if (secret_service_clear_sync(service.get(), &kSchema, attributes.get(), nullptr, &raw_error) ==
          FALSE &&
      raw_error != nullptr) {
    return failed("remove the session", raw_error);
  }
  return VaultStatus::kOk;
}

}  // namespace

// The error mapping. Opening the entry (above) fails only when no store can
// be reached: no session bus, or nothing owns or can be started for
// org.freedesktop.secrets. During an operation:
// - G_DBUS_ERROR SERVICE_UNKNOWN, NAME_HAS_NO_OWNER, SPAWN_* (the service
//   went away or its activation failed), NO_SERVER, DISCONNECTED, NO_REPLY,
//   TIMEOUT, TIMED_OUT, and G_IO_ERROR CLOSED / NOT_CONNECTED / TIMED_OUT
//   (the bus connection broke, or the service does not answer):
//   unavailable;
// - everything else is the store's own answer and a failure of the
//   operation: SECRET_ERROR_IS_LOCKED (a locked collection refuses new
//   items), G_DBUS_ERROR_UNKNOWN_METHOD (the default collection does not
//   exist, e.g. a keyring that was never set up), a dismissed unlock prompt,
//   protocol errors.
// A locked collection does not fail a lookup: libsecret then returns no
// value, which reads as "no saved session".
VaultStatus classify_vault_error(const GError& error) {
  if (error.domain == G_DBUS_ERROR) {
    switch (error.code) {
      case G_DBUS_ERROR_SERVICE_UNKNOWN:
      case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
      case G_DBUS_ERROR_NO_SERVER:
      case G_DBUS_ERROR_DISCONNECTED:
      case G_DBUS_ERROR_NO_REPLY:
      case G_DBUS_ERROR_TIMEOUT:
      case G_DBUS_ERROR_TIMED_OUT:
      case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
      case G_DBUS_ERROR_SPAWN_FORK_FAILED:
      case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
      case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
      case G_DBUS_ERROR_SPAWN_FAILED:
      case G_DBUS_ERROR_SPAWN_SETUP_FAILED:
      case G_DBUS_ERROR_SPAWN_CONFIG_INVALID:
      case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
      case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
      case G_DBUS_ERROR_SPAWN_PERMISSIONS_INVALID:
      case G_DBUS_ERROR_SPAWN_FILE_INVALID:
      case G_DBUS_ERROR_SPAWN_NO_MEMORY:
        return VaultStatus::kUnavailable;
      default:
        return VaultStatus::kFailed;
    }
  }
  if (error.domain == G_IO_ERROR) {
    switch (error.code) {
      case G_IO_ERROR_CLOSED:
      case G_IO_ERROR_NOT_CONNECTED:
      case G_IO_ERROR_TIMED_OUT:
        return VaultStatus::kUnavailable;
      default:
        return VaultStatus::kFailed;
    }
  }
  return VaultStatus::kFailed;
}

void SessionVault::read(std::function<void(VaultRead)> done) const {
  auto outcome = std::make_shared<VaultRead>();
  run_blocking([service = m_service, outcome] { *outcome = read_entry(service); },
               [outcome, done = std::move(done)](bool completed) {
                 if (!completed) outcome->status = VaultStatus::kUnavailable;
                 done(std::move(*outcome));
               });
}

void SessionVault::write(SecretString value, std::function<void(VaultStatus)> done) const {
  struct Job {
    SecretString value;
    VaultStatus status = VaultStatus::kUnavailable;
  };
  auto job = std::make_shared<Job>(Job{std::move(value)});
  run_blocking(
      [service = m_service, job] {
        job->status = write_entry(service, job->value);
        job->value.clear();
      },
      [job, done = std::move(done)](bool completed) {
        job->value.clear();
        done(completed ? job->status : VaultStatus::kUnavailable);
      });
}

void SessionVault::remove(std::function<void(VaultStatus)> done) const {
  auto status = std::make_shared<VaultStatus>(VaultStatus::kUnavailable);
  run_blocking([service = m_service, status] { *status = remove_entry(service); },
               [status, done = std::move(done)](bool completed) {
                 done(completed ? *status : VaultStatus::kUnavailable);
               });
}

}  // namespace quorvel

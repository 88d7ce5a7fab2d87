/*
 * Works in two rounds: check() fetches and evaluates the release description and keeps the offer
 * under a handle, then install() takes that handle, downloads the package, verifies it and puts it
 * in place. Each round copies its inputs into a blocking job, and the shared State changes only
 * outside that job, in the calling method or its completion callback. Those callbacks own State
 * through a shared_ptr, so it outlives an Updater destroyed while a job runs. A GCancellable per
 * round, fired by a timer, bounds the download.
 */
#include "updater.hpp"

#include <gio/gio.h>

#include <map>
#include <span>
#include <utility>

#include "blocking_job.hpp"
#include "gobject_ptr.hpp"
#include "minisign.hpp"
#include "program_image.hpp"
#include "program_installer.hpp"
#include "update_client.hpp"

// The path from the update server to the program file. Never install a
// package that did not pass verify_update_package, and never log package
// bytes.

namespace quorvel {

struct Updater::State {
  UpdaterSettings settings;
  // Decoded once in the constructor. A bad key does not stop check(); it stays here as an error
  // and install() reports it.
  Result<MinisignPublicKey> key;
  // An install leaves its entry here whether it succeeds or fails, so the same handle can be tried
  // again until release() erases it.
  std::map<std::int64_t, UpdateOffer> offers;
  // Only counts up, so a released handle is not given to a later offer; starting at 1 keeps
  // FoundUpdate's default of 0 from naming one.
  std::int64_t next_handle = 1;
  bool installing = false;
  // Cancels the download in progress, if any.
  GObjectPtr<GCancellable> download_cancellable{};
};

namespace {

// A timer that cancels `cancellable` once `deadline` has passed.
guint cancel_after(GCancellable* cancellable, std::chrono::milliseconds deadline) {
  // The source holds its own reference to the cancellable and drops it when destroyed, whether it
  // fired or was stopped early. The deadline must fit a guint in milliseconds: 30 minutes is
  // 1,800,000.
  return g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(deadline.count()),
      [](gpointer data) {
        g_cancellable_cancel(G_CANCELLABLE(data));
        return gboolean{G_SOURCE_REMOVE};
      },
      g_object_ref(cancellable), g_object_unref);
}

void stop_timer(guint timer) {
  // Once the timer has fired its id no longer exists, and g_source_remove() would log a critical
  // warning for it, so the source is looked up first. The null context is the default one, where
  // g_timeout_add_full() put it.
  if (GSource* pending = g_main_context_find_source_by_id(nullptr, timer)) {
    g_source_destroy(pending);
  }
}

// Result<T> has no default state, so worker results travel in an optional.
template <typename T>
struct Outcome {
  std::optional<Result<T>> value;
};

Result<std::optional<UpdateOffer>> fetch_offer(const UpdaterSettings& settings,
                                               GCancellable* cancellable) {
  const HttpsOptions options{.ca_file = settings.tls_ca_file,
                             .io_timeout_seconds = settings.io_timeout_seconds,
                             .max_bytes = settings.max_description_bytes};
  Result<HttpsResponse> response = https_get(settings.endpoint, options, cancellable);
  if (!response) return response.error();
  // "No Content": there is no release to offer.
  if (response->status == 204) return std::optional<UpdateOffer>();
  const Result<ReleaseDescription> release = parse_release_description(response->body);
  if (!release) return release.error();
  return evaluate_release(*release, settings.current_version,
                          update_target(settings.package_format));
}

// The order is the rule here: the download stays in memory, is verified there, and the same bytes
// go to the installer.
Result<void> download_and_install(const UpdaterSettings& settings, const MinisignPublicKey& key,
                                  const UpdateOffer& offer, GCancellable* cancellable) {
  const HttpsOptions options{.ca_file = settings.tls_ca_file,
                             .io_timeout_seconds = settings.io_timeout_seconds,
                             .max_bytes = settings.max_package_bytes};
  const Result<HttpsResponse> download = https_get(offer.asset.url, options, cancellable);
  if (!download) return download.error();
  // A view into download->body, not a copy, since a package may be hundreds of megabytes; download
  // must stay alive until the install returns.
  const std::span<const std::uint8_t> package(
      reinterpret_cast<const std::uint8_t*>(download->body.data()), download->body.size());

  // The offered version and target go in along with the key because, with require_signed_release
  // set, a genuine signature made for another version or target must not pass.
  if (Result<void> verified = verify_update_package(
          key, offer.asset.signature, package, offer.version,
          update_target(settings.package_format), settings.require_signed_release);
      !verified) {
    return verified;
  }
  // Neither install path receives the cancellable, so from here on neither the deadline nor
  // cancel_install() can interrupt the work.
  if (settings.package_format == PackageFormat::kDeb) {
    return install_system_package(package, offer.version, offer.asset.signature,
                                  settings.system_installer);
  }
  // Renamed over the program, anything else would leave nothing that starts.
  if (Result<void> runnable = check_program_image(package); !runnable) return runnable;
  return replace_program_file(settings.program_path, package);
}

}  // namespace

Updater::Updater(const UpdaterSettings& settings)
    : m_state(std::make_shared<State>(State{
          .settings = settings,
          .key = decode_minisign_public_key_setting(settings.public_key),
          .offers = {},
      })) {}

// A refused endpoint calls done before check() returns; otherwise done runs later from the job's
// completion. Checks may overlap, and each one that finds an update gets its own handle, even for
// the same release.
void Updater::check(std::function<void(Result<std::optional<FoundUpdate>>)> done) {
  if (!is_https_url(m_state->settings.endpoint)) {
    done(Error{std::string(kInsecureUpdateEndpoint)});
    return;
  }

  // The whole check has one deadline: the timer cancels the network call.
  auto cancellable = GObjectPtr<GCancellable>::adopt(g_cancellable_new());
  // The clock starts before the job is handed over, so any wait for a worker counts towards
  // check_timeout.
  const guint timer = cancel_after(cancellable.get(), m_state->settings.check_timeout);

  auto outcome = std::make_shared<Outcome<std::optional<UpdateOffer>>>();
  run_blocking([outcome, settings = m_state->settings,
                cancellable] { outcome->value = fetch_offer(settings, cancellable.get()); },
               [state = m_state, outcome, timer, done = std::move(done)](bool completed) {
                 stop_timer(timer);
                 // The value stays empty until the worker stores a result, so it is tested before
                 // being dereferenced.
                 if (!completed || !outcome->value) {
                   done(Error{"The update check failed"});
                   return;
                 }
                 Result<std::optional<UpdateOffer>>& found = *outcome->value;
                 if (!found) {
                   g_message("Update check: %s", found.error().message.c_str());
                   done(found.error());
                   return;
                 }
                 if (!found->has_value()) {
                   done(std::optional<FoundUpdate>());
                   return;
                 }
                 UpdateOffer& offer = **found;
                 const std::int64_t handle = state->next_handle++;
                 FoundUpdate update{.handle = handle,
                                    .version = offer.version,
                                    .current_version = offer.current_version,
                                    .date = offer.date,
                                    .body = offer.body};
                 // Moved only after update has copied its strings, which would otherwise come out
                 // empty. The asset's URL and signature stay behind in State: the caller gets a
                 // handle, and install() uses the stored ones.
                 state->offers.emplace(handle, std::move(offer));
                 done(std::optional<FoundUpdate>(std::move(update)));
               });
}

// All refusals come before installing is set, so they have nothing to undo, and a second call
// during an install leaves the first undisturbed.
void Updater::install(std::int64_t handle, std::function<void(Result<void>)> done) {
  const auto offer = m_state->offers.find(handle);
  if (offer == m_state->offers.end()) {
    done(Error{std::string(kUnknownUpdate)});
    return;
  }
  if (!m_state->key) {
    done(m_state->key.error());
    return;
  }
  if (m_state->installing) {
    done(Error{"An update is already being installed"});
    return;
  }
  m_state->installing = true;

  // The download has one deadline too, however steadily its bytes arrive;
  // cancel_install() ends it sooner.
  auto cancellable = GObjectPtr<GCancellable>::adopt(g_cancellable_new());
  const guint timer = cancel_after(cancellable.get(), m_state->settings.download_timeout);
  m_state->download_cancellable = cancellable;

  auto outcome = std::make_shared<Outcome<void>>();
  // The offer and its version are copied into the lambdas because release() may erase the map
  // entry while the download is running, which would invalidate the iterator.
  run_blocking(
      [outcome, settings = m_state->settings, key = *m_state->key, offer = offer->second,
       cancellable] {
        outcome->value = download_and_install(settings, key, offer, cancellable.get());
      },
      [state = m_state, outcome, timer, version = offer->second.version,
       done = std::move(done)](bool completed) {
        stop_timer(timer);
        // Both fields are reset before done is called, so done may start another install straight
        // away.
        state->download_cancellable = {};
        state->installing = false;
        if (!completed || !outcome->value) {
          done(Error{"The update could not be installed"});
          return;
        }
        if (!*outcome->value) {
          g_warning("Update %s not installed: %s", version.c_str(),
                    outcome->value->error().message.c_str());
        } else {
          g_message("Update %s installed", version.c_str());
        }
        done(*outcome->value);
      });
}

void Updater::release(std::int64_t handle) { m_state->offers.erase(handle); }

void Updater::cancel_install() {
  // Empty when no install is running, which makes the call a no-op. GCancellable may be cancelled
  // from this thread while the worker is using it.
  if (m_state->download_cancellable) g_cancellable_cancel(m_state->download_cancellable.get());
}

}  // namespace quorvel

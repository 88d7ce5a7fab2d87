/*
 * Accepts downloads the interface has announced and stores them in the Downloads folder. An
 * announcement is recorded first; when the engine starts a download, its URI and window label are
 * matched against it, and without a match the download is cancelled. An accepted one gets a
 * heap-allocated Transfer shared by three signal handlers: the first reserves a file, the second
 * removes it after an error, and the last reports the outcome through the hooks. WebKit emits
 * "finished" after "failed" as well, so the outcome is reported only there, once.
 */
#include "file_saver.hpp"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <cerrno>

#include "app_origin.hpp"
#include "callback_guard.hpp"
#include "download_name.hpp"
#include "gobject_ptr.hpp"

namespace quorvel {
namespace {

constexpr int kPrivateMode = 0600;
constexpr int kSharedMode = 0644;  // before the umask

// What one accepted download carries from start to end.
struct Transfer {
  std::weak_ptr<FileSaver::Hooks> hooks;
  SaveRequest request;
  std::string folder;
  std::string path;  // empty until a file is reserved
  // Set by the earlier handlers and read in on_finished, which would otherwise take an errored
  // download with a reserved path for a saved one.
  bool failed = false;
};

std::string uri_of(WebKitDownload* download) {
  WebKitURIRequest* request = webkit_download_get_request(download);
  const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
  return uri != nullptr ? uri : "";
}

// Reports the name the page asked for, since there may be no file on disk to take one from.
void report_failure(Transfer& transfer) {
  if (const auto hooks = transfer.hooks.lock(); hooks && hooks->failed) {
    hooks->failed(transfer.request.name);
  }
}

gboolean on_decide_destination(WebKitDownload* download, gchar* /*suggested*/, gpointer data) {
  guard_callback("download destination", [&] {
    auto* transfer = static_cast<Transfer*>(data);
    // The name the page announced, never the one the engine suggests.
    const Result<std::string> path =
        reserve_download_file(transfer->folder, transfer->request.name,
                              transfer->request.private_file ? kPrivateMode : kSharedMode);
    if (!path) {
      g_warning("Could not save a file: %s", path.error().message.c_str());
      // The path is still empty here, so on_failed has no file to remove and on_finished reports
      // the failure.
      transfer->failed = true;
      webkit_download_cancel(download);
      return;
    }
    transfer->path = *path;
    // This WebKit API takes the destination as a URI, so the path is converted and characters such
    // as spaces are escaped.
    const GCharPtr uri(g_filename_to_uri(path->c_str(), nullptr, nullptr));
    // The reserved file is written in place; nothing else is replaced.
    webkit_download_set_destination(download, uri.get());
  });
  // TRUE marks the destination as handled, even after a cancel, so the engine's own choice of
  // folder and name does not run.
  return TRUE;
}

void on_failed(WebKitDownload* /*download*/, GError* error, gpointer data) {
  guard_callback("download failed", [&] {
    auto* transfer = static_cast<Transfer*>(data);
    g_message("A file was not saved: %s", error != nullptr ? error->message : "unknown error");
    transfer->failed = true;
    // Removes the reserved file so that an empty or partial one does not stay behind and occupy
    // the name. The path is empty when the error came before the reservation.
    if (!transfer->path.empty()) g_remove(transfer->path.c_str());
  });
}

void on_finished(WebKitDownload* /*download*/, gpointer data) {
  guard_callback("download finished", [&] {
    auto* transfer = static_cast<Transfer*>(data);
    if (transfer->failed || transfer->path.empty()) {
      report_failure(*transfer);
      return;
    }
    // Whatever the engine did with the file, a private one ends up private.
    if (transfer->request.private_file && g_chmod(transfer->path.c_str(), kPrivateMode) != 0) {
      g_warning("Could not restrict a saved file: %s", g_strerror(errno));
    }
    const GCharPtr name(g_path_get_basename(transfer->path.c_str()));
    if (const auto hooks = transfer->hooks.lock(); hooks && hooks->saved) {
      hooks->saved(SavedFile{.path = transfer->path,
                             .name = name.get(),
                             .folder = transfer->folder,
                             .open_after = transfer->request.open_after});
    }
  });
}

}  // namespace

// GLib owns the XDG string, while the fallback path is allocated here and freed by its holder.
std::string downloads_folder() {
  const char* xdg = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (xdg != nullptr && xdg[0] != '\0') return xdg;
  const GCharPtr fallback(g_build_filename(g_get_home_dir(), "Downloads", nullptr));
  return fallback.get();
}

Result<std::string> reserve_download_file(const std::string& folder, const std::string& name,
                                          int mode) {
  // A folder that already exists counts as success and keeps its mode.
  if (g_mkdir_with_parents(folder.c_str(), 0755) != 0) {
    return Error{"Could not create " + folder + ": " + g_strerror(errno)};
  }
  // The callback can only answer taken or not taken, so the error code and the created path leave
  // it through these two variables.
  int failure = 0;
  std::string made;
  const auto taken = [&](const std::string& candidate) {
    const GCharPtr path(g_build_filename(folder.c_str(), candidate.c_str(), nullptr));
    // O_EXCL makes the check and the claim one step: no other process can take the name in
    // between, and a symbolic link there counts as taken. The umask still applies: 0644 under
    // umask 027 gives 0640, while 0600 stays 0600.
    const int fd = open(path.get(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd >= 0) {
      close(fd);
      made = path.get();
      return false;
    }
    if (errno == EEXIST) return true;
    failure = errno;
    return false;  // stops the search; reported below
  };
  const std::optional<std::string> free_name = free_download_name(name, taken);
  // Must be checked before the name: on an error such as EACCES the callback also answered "not
  // taken", so free_name may hold a name for which no file exists.
  if (failure != 0)
    return Error{"Could not create a file in " + folder + ": " + g_strerror(failure)};
  if (!free_name || made.empty()) return Error{"No free name for " + name + " in " + folder};
  return made;
}

FileSaver::FileSaver(Hooks hooks) : m_hooks(std::make_shared<Hooks>(std::move(hooks))) {}

Result<void> FileSaver::announce(std::string url, SaveRequest request) {
  return m_announcements.announce(std::move(url), std::move(request),
                                  DownloadAnnouncements::Clock::now());
}

void FileSaver::take(WebKitDownload* download) {
  const std::string uri = uri_of(download);
  WebKitWebView* view = webkit_download_get_web_view(download);
  const std::string label =
      view != nullptr && m_hooks->window_label ? m_hooks->window_label(view) : "";
  const char* page = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
  std::optional<SaveRequest> request;
  // The announcements are consulted only for a view showing an app page; a download without a
  // view, or from another page, is refused even if its URI was announced.
  if (page != nullptr && is_app_page_uri(page)) {
    request = m_announcements.claim(uri, label, DownloadAnnouncements::Clock::now());
  }
  if (!request) {
    g_message("A download the interface did not announce was refused");
    webkit_download_cancel(download);
    return;
  }
  // Owned by the first connection below, whose destroy notify deletes it; the other two only
  // borrow it. Disconnecting "decide-destination" alone would leave them with a dangling pointer.
  auto* transfer = new Transfer{
      .hooks = m_hooks, .request = std::move(*request), .folder = downloads_folder(), .path = {}};
  // The transfer lives as long as the download's handlers.
  g_signal_connect_data(
      download, "decide-destination", G_CALLBACK(on_decide_destination), transfer,
      +[](gpointer data, GClosure*) { delete static_cast<Transfer*>(data); }, G_CONNECT_DEFAULT);
  g_signal_connect(download, "failed", G_CALLBACK(on_failed), transfer);
  g_signal_connect(download, "finished", G_CALLBACK(on_finished), transfer);
}

}  // namespace quorvel

#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

#include "download_announcements.hpp"
#include "result.hpp"

namespace quorvel {

// A file that landed in the Downloads folder.
struct SavedFile {
  std::string path;
  std::string name;  // its base name, numbered when the wanted one was taken
  std::string folder;
  bool open_after = false;
};

// Saves files for the user: the main window's page announces a download of
// an object URL it made, then starts it; the engine's download is accepted
// only when announced, and lands in the XDG Downloads folder under a safe,
// free name (never overwriting), readable by the user only when private.
// Every other download is cancelled.
class FileSaver {
 public:
  struct Hooks {
    // The label of the window showing `view`; empty when none does.
    std::function<std::string(WebKitWebView* view)> window_label;
    std::function<void(const SavedFile& file)> saved;
    std::function<void(const std::string& name)> failed;
  };

  explicit FileSaver(Hooks hooks);
  FileSaver(const FileSaver&) = delete;
  FileSaver& operator=(const FileSaver&) = delete;
  ~FileSaver() = default;

  Result<void> announce(std::string url, SaveRequest request);
  // For every download the engine starts: takes it or cancels it.
  void take(WebKitDownload* download);

 private:
  DownloadAnnouncements m_announcements;
  // Downloads in flight hold it weakly: once the saver is gone they report
  // to no one.
  std::shared_ptr<Hooks> m_hooks;
};

// The user's Downloads folder: the XDG one, else ~/Downloads.
std::string downloads_folder();

// Creates `folder`/`name`, or the first free numbered variant of it, with
// `mode` (0600 for a private file) and no other file replaced; the path of
// the file it made.
Result<std::string> reserve_download_file(const std::string& folder, const std::string& name,
                                          int mode);

}  // namespace quorvel

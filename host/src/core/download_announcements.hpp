#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.hpp"

namespace quorvel {

// How the page wants one file saved.
struct SaveRequest {
  std::string name;           // already a safe base name (download_base_name)
  bool private_file = false;  // readable by the user only (mode 0600)
  bool open_after = false;    // opened with the desktop's default application
};

// The downloads the main window's top page said it is about to start. The
// engine's own download of a `blob:` URL the page made is how a file's bytes
// reach the host (a bridge message is too small for them); a download is
// accepted only when its URL was announced here first, from the main window,
// and only once. Everything else stays refused.
class DownloadAnnouncements {
 public:
  using Clock = std::chrono::steady_clock;
  // Long enough for a click right after the announcement on a loaded machine.
  static constexpr std::chrono::seconds kLifetime{60};
  static constexpr std::size_t kMaxPending = 8;

  // Records that `url` (a blob: URL of the app's own origin) is about to be
  // downloaded as `request`. Fails for any other URL and when too many are
  // pending.
  Result<void> announce(std::string url, SaveRequest request, Clock::time_point now);

  // The request for a download of `url` that started in the window
  // `label`, removed from the list; nothing when it was not announced, has
  // expired or the window is not the main one.
  std::optional<SaveRequest> claim(std::string_view url, std::string_view label,
                                   Clock::time_point now);

  std::size_t pending() const { return m_pending.size(); }

 private:
  struct Pending {
    std::string url;
    SaveRequest request;
    Clock::time_point expires;
  };
  void forget_expired(Clock::time_point now);

  std::vector<Pending> m_pending;
};

// Whether `url` is an object URL made by a page of the app's origin.
bool is_app_blob_url(std::string_view url);

}  // namespace quorvel

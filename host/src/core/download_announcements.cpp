/*
 * Keeps the saves the page has announced until the matching download claims them or their lifetime
 * runs out. Both announce and claim first drop expired entries, using the time the caller passes
 * in, so no timer is needed. Entries are keyed by blob URL, and a claim removes its entry, so each
 * announcement serves one download.
 */
#include "download_announcements.hpp"

#include <algorithm>

#include "app_origin.hpp"
#include "permission_table.hpp"

namespace quorvel {

bool is_app_blob_url(std::string_view url) {
  constexpr std::string_view kBlob = "blob:";
  if (!url.starts_with(kBlob)) return false;
  const std::string_view rest = url.substr(kBlob.size());
  // Exactly the origin, then "/<id>"; no "quorvel://localhost.evil/...".
  return rest.starts_with(kAppPagePrefix) && rest.size() > kAppPagePrefix.size();
}

void DownloadAnnouncements::forget_expired(Clock::time_point now) {
  // An entry is already expired at the exact moment of its deadline.
  std::erase_if(m_pending, [now](const Pending& pending) { return pending.expires <= now; });
}

Result<void> DownloadAnnouncements::announce(std::string url, SaveRequest request,
                                             Clock::time_point now) {
  if (!is_app_blob_url(url)) return Error{"Not an object URL of the app"};
  forget_expired(now);
  // A second announcement of the same URL replaces the first.
  std::erase_if(m_pending, [&](const Pending& pending) { return pending.url == url; });
  // Checked after expired and same-URL entries are gone, so re-announcing a URL works even when
  // the list was full.
  if (m_pending.size() >= kMaxPending) return Error{"Too many downloads at once"};
  m_pending.push_back({std::move(url), std::move(request), now + kLifetime});
  return {};
}

std::optional<SaveRequest> DownloadAnnouncements::claim(std::string_view url,
                                                        std::string_view label,
                                                        Clock::time_point now) {
  forget_expired(now);
  // Another window gets nothing, and the entry stays for the main window to claim.
  if (label != kMainLabel) return std::nullopt;
  const auto it = std::ranges::find(m_pending, url, &Pending::url);
  if (it == m_pending.end()) return std::nullopt;
  // Moved out before the erase, which destroys the entry.
  SaveRequest request = std::move(it->request);
  m_pending.erase(it);
  return request;
}

}  // namespace quorvel

#pragma once

#include <string>
#include <string_view>

#include "result.hpp"

namespace quorvel {

inline constexpr std::string_view kCouldNotOpenLink = "Could not open the link";

// Hands a URL to something outside the app (the system browser).
class LinkOpener {
 public:
  LinkOpener() = default;
  LinkOpener(const LinkOpener&) = delete;
  LinkOpener& operator=(const LinkOpener&) = delete;
  LinkOpener(LinkOpener&&) = delete;
  LinkOpener& operator=(LinkOpener&&) = delete;
  virtual ~LinkOpener() = default;
  virtual Result<void> open(const std::string& url) = 0;
};

// Opens URLs with the desktop's default handler.
class DesktopLinkOpener final : public LinkOpener {
 public:
  Result<void> open(const std::string& url) override;
};

// The one way links leave the app, used by the bridge and by clicked links:
// the external-link rule first ("Invalid external link"), then the opener
// ("Could not open the link").
Result<void> open_external_link(LinkOpener& opener, std::string_view url);

}  // namespace quorvel

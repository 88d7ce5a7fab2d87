#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "result.hpp"

namespace quorvel {

// The one text the interface may match for a non-https update endpoint.
inline constexpr std::string_view kInsecureUpdateEndpoint =
    "The configured updater endpoint must use a secure protocol like `https`.";

// How this build is installed, and so how an update replaces it.
enum class PackageFormat {
  kProgram,  // a single program file, replaced in place
  kDeb,      // a Debian package, handed to the system's installer
};

// The key of this build in a release's "platforms" map: "linux-<machine>"
// for the program file and "linux-<machine>-deb" for the package, where
// <machine> is the architecture the host was compiled for, spelled as
// `uname -m` does (x86_64, aarch64, ...).
std::string update_target(PackageFormat format);

// "https://" followed by a host; no spaces or control characters.
bool is_https_url(std::string_view url);

struct ReleaseAsset {
  std::string url;
  std::string signature;  // Base64 of the minisign signature file
};

// What the update endpoint answers.
struct ReleaseDescription {
  std::string version;
  std::string notes;     // empty when absent
  std::string pub_date;  // empty when absent
  std::map<std::string, ReleaseAsset, std::less<>> platforms;
  std::optional<ReleaseAsset> top_level;  // "url" and "signature" beside "version"
};

Result<ReleaseDescription> parse_release_description(std::string_view json_text);

// An update this build can install.
struct UpdateOffer {
  std::string version;
  std::string current_version;
  std::string date;
  std::string body;
  ReleaseAsset asset;
};

// None when the release is not newer than `running_version`; an error when
// a version does not parse or a newer release has nothing (or nothing
// secure) for `target`.
Result<std::optional<UpdateOffer>> evaluate_release(const ReleaseDescription& release,
                                                    std::string_view running_version,
                                                    std::string_view target);

}  // namespace quorvel

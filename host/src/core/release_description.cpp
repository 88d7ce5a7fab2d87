/*
 * Reads a release's JSON and decides whether it offers this build an update.
 * parse_release_description checks the shape and fills a ReleaseDescription; evaluate_release then
 * compares versions, picks the asset for the target and checks its URL. Version syntax and URL
 * scheme are left to that second step, so a description can parse and still be refused there. The
 * signature text is only carried along into the offer, not verified.
 */
#include "release_description.hpp"

#include <algorithm>
#include <compare>
#include <nlohmann/json.hpp>

#include "semver.hpp"

namespace quorvel {
namespace {

constexpr std::string_view kMachine =
#if defined(__x86_64__)
    "x86_64";
#elif defined(__aarch64__)
    "aarch64";
#elif defined(__i386__)
    "i686";
#elif defined(__arm__)
    "armv7l";
#elif defined(__riscv) && __riscv_xlen == 64
    "riscv64";
#else
#error "No update target name for this architecture"
#endif

const Error kInvalidDescription{"Invalid release description"};

// A string member: empty when absent or null, an error for another type.
Result<std::string> optional_text(const nlohmann::json& object, const char* name) {
  const auto found = object.find(name);
  if (found == object.end() || found->is_null()) return std::string();
  if (!found->is_string()) return kInvalidDescription;
  return found->get<std::string>();
}

Result<ReleaseAsset> parse_asset(const nlohmann::json& object) {
  const auto url = object.find("url");
  const auto signature = object.find("signature");
  if (url == object.end() || !url->is_string() || signature == object.end() ||
      !signature->is_string()) {
    return kInvalidDescription;
  }
  return ReleaseAsset{url->get<std::string>(), signature->get<std::string>()};
}

}  // namespace

std::string update_target(PackageFormat format) {
  std::string target = "linux-" + std::string(kMachine);
  if (format == PackageFormat::kDeb) target += "-deb";
  return target;
}

bool is_https_url(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  // Demands at least one character after the scheme, which also keeps the comparison and the
  // first_host_char read below within the text.
  if (url.size() <= kScheme.size()) return false;
  const bool scheme_matches =
      std::equal(kScheme.begin(), kScheme.end(), url.begin(),
                 [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b); });
  const bool clean = std::none_of(url.begin(), url.end(), [](char c) {
    // Where char is signed, bytes from 0x80 up would be negative and count as control characters
    // without this cast.
    const auto byte = static_cast<unsigned char>(c);
    return byte <= 0x20 || byte == 0x7F || c == '\\';
  });
  const char first_host_char = url[kScheme.size()];
  return scheme_matches && clean && first_host_char != '/' && first_host_char != '?' &&
         first_host_char != '#';
}

Result<ReleaseDescription> parse_release_description(std::string_view json_text) {
  // With exceptions turned off, malformed text gives a discarded value, which is not an object and
  // so fails the next test.
  const nlohmann::json document = nlohmann::json::parse(json_text, nullptr, false);
  if (!document.is_object()) return kInvalidDescription;

  ReleaseDescription release;
  const auto version = document.find("version");
  if (version == document.end() || !version->is_string()) return kInvalidDescription;
  release.version = version->get<std::string>();
  Result<std::string> notes = optional_text(document, "notes");
  Result<std::string> pub_date = optional_text(document, "pub_date");
  if (!notes || !pub_date) return kInvalidDescription;
  release.notes = std::move(notes).value();
  release.pub_date = std::move(pub_date).value();

  if (const auto platforms = document.find("platforms"); platforms != document.end()) {
    if (!platforms->is_object()) return kInvalidDescription;
    for (const auto& [target, entry] : platforms->items()) {
      if (!entry.is_object()) return kInvalidDescription;
      Result<ReleaseAsset> asset = parse_asset(entry);
      if (!asset) return asset.error();
      release.platforms.emplace(target, std::move(asset).value());
    }
  }
  // Either key alone demands a complete asset: "url" without "signature" is an error even when
  // "platforms" has usable entries.
  if (document.contains("url") || document.contains("signature")) {
    Result<ReleaseAsset> asset = parse_asset(document);
    if (!asset) return asset.error();
    release.top_level = std::move(asset).value();
  }
  if (release.platforms.empty() && !release.top_level) return kInvalidDescription;
  return release;
}

Result<std::optional<UpdateOffer>> evaluate_release(const ReleaseDescription& release,
                                                    std::string_view running_version,
                                                    std::string_view target) {
  const Result<SemVer> running = parse_semver(running_version);
  if (!running) return running.error();
  const Result<SemVer> offered = parse_semver(release.version);
  if (!offered) return offered.error();
  // Comes before the asset lookup, so a release that is not newer gives no error for lacking a
  // package. With 1.2.0 running, both 1.2.0 and 1.2.0-rc.1 end here.
  if (std::is_lteq(compare_semver(*offered, *running))) return std::optional<UpdateOffer>();

  const ReleaseAsset* asset = nullptr;
  // An entry for the exact target wins; the top-level asset is used for whatever target has no
  // entry.
  if (const auto found = release.platforms.find(target); found != release.platforms.end()) {
    asset = &found->second;
  } else if (release.top_level) {
    asset = &*release.top_level;
  } else {
    return Error{"The release has no package for " + std::string(target)};
  }
  if (!is_https_url(asset->url)) {
    return Error{"The update's download address must use a secure protocol like `https`."};
  }
  return std::optional<UpdateOffer>(UpdateOffer{
      .version = release.version,
      .current_version = std::string(running_version),
      .date = release.pub_date,
      .body = release.notes,
      .asset = *asset,
  });
}

}  // namespace quorvel

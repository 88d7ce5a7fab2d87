/*
 * Decodes a request path and looks it up under a few spellings before settling for the start page.
 */
#include "asset_resolver.hpp"

#include "text_encoding.hpp"

namespace quorvel {

Result<ResolvedAsset> resolve_asset(const AssetTable& table, std::string_view request_path) {
  // One trailing slash is dropped, so "/game/" tries "/game", "/game.html" and "/game/index.html"
  // in that order, while "/" ends up as "index.html".
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  std::string name = to_valid_utf8(percent_decode(request_path));
  if (name.starts_with('/')) name.erase(0, 1);
  if (name.empty()) name = "index.html";

  const std::string key = "/" + name;
  for (const std::string& candidate : {key, key + ".html", key + "/index.html"}) {
    if (const AssetEntry* entry = table.find(candidate)) {
      return ResolvedAsset{entry, std::move(name), false};
    }
  }
  if (const AssetEntry* start = table.find(kStartPage)) {
    return ResolvedAsset{start, std::move(name), true};
  }
  return Error{"The asset table has no start page"};
}

}  // namespace quorvel

#pragma once

#include <string>
#include <string_view>

#include "asset_table.hpp"
#include "result.hpp"

namespace quorvel {

inline constexpr std::string_view kStartPage = "/index.html";

struct ResolvedAsset {
  const AssetEntry* entry;
  std::string requested;     // the decoded name that was looked up, e.g. "game"
  bool start_page_fallback;  // nothing matched; the start page stands in
};

// Maps a request path to a table entry. The interface owns routing, so every
// path that names no file yields the start page; the only error is a table
// without a start page.
Result<ResolvedAsset> resolve_asset(const AssetTable& table, std::string_view request_path);

}  // namespace quorvel

#pragma once

#include <string_view>

namespace quorvel {

// The interface is served on one fixed origin; storage is keyed by it, so
// these never change.
inline constexpr std::string_view kAppScheme = "quorvel";
inline constexpr std::string_view kAppHost = "localhost";
inline constexpr std::string_view kAppOrigin = "quorvel://localhost";
inline constexpr std::string_view kAppPagePrefix = "quorvel://localhost/";
inline constexpr std::string_view kStartPageUri = "quorvel://localhost/index.html";

// True for URIs of pages served from the asset table.
inline bool is_app_page_uri(std::string_view uri) { return uri.starts_with(kAppPagePrefix); }

}  // namespace quorvel

#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "content_policy.hpp"

namespace quorvel {

inline constexpr std::string_view kScriptNoncePlaceholder = "__SCRIPT_NONCE__";
inline constexpr std::string_view kStyleNoncePlaceholder = "__STYLE_NONCE__";

using NonceSource = std::function<std::string()>;

// A fresh nonce: 128 bits from the kernel's random source, in decimal.
std::string random_nonce();

struct StampedPage {
  std::string html;
  ContentPolicy policy;
};

// Replaces every placeholder occurrence with its own nonce and allows each
// one in the matching directive (script-src or style-src). A directive gets
// no nonce when the page has no placeholder for it.
StampedPage stamp_nonces(std::string_view html, ContentPolicy policy,
                         const NonceSource& next_nonce = random_nonce);

}  // namespace quorvel

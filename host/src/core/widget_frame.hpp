#pragma once

#include <string_view>

namespace quorvel {

// The document a lesson widget runs in. A frame without an address of its
// own (srcdoc) inherits the page's policy, so its scripts would need the
// page's script nonce; this one has its own address and its own policy
// instead, and the widget never sees the page's nonce. The frame stays
// sandboxed (allow-scripts, no same-origin): the page posts the widget's
// HTML into it once loaded, and the document writes that over itself,
// keeping its policy.
inline constexpr std::string_view kWidgetFramePath = "/lesson-widget";

// No network; inline scripts and styles, and data: images and fonts only.
inline constexpr std::string_view kWidgetFramePolicy =
    "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; "
    "img-src data:; font-src data:; base-uri 'none'; form-action 'none'";

inline constexpr std::string_view kWidgetFrameDocument =
    "<!doctype html><html><head><meta charset=\"utf-8\"></head><body><script>\n"
    "addEventListener('message', function take(event) {\n"
    "  if (event.source !== parent || typeof event.data !== 'string') return;\n"
    "  removeEventListener('message', take);\n"
    "  document.open();\n"
    "  document.write(event.data);\n"
    "  document.close();\n"
    "});\n"
    "</script></body></html>\n";

}  // namespace quorvel

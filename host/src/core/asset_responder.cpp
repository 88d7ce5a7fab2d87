/*
 * Answers a request path with a body, MIME type and headers. The widget frame path is matched
 * first and served from constants, so it needs no table entry; other paths are resolved to an
 * entry, decompressed and typed. HTML then takes an extra step that adds nonces and a policy
 * header. A resolve or decompress error is passed on unchanged.
 */
#include "asset_responder.hpp"

#include "asset_resolver.hpp"
#include "content_type.hpp"
#include "widget_frame.hpp"

namespace quorvel {

const std::string* AssetResponse::header(std::string_view name) const {
  // The match is exact, case included, and the pointer refers into this response's own headers.
  for (const auto& [key, value] : headers) {
    if (key == name) return &value;
  }
  return nullptr;
}

Result<AssetResponse> AssetResponder::respond(std::string_view request_path) const {
  if (request_path == kWidgetFramePath) {
    AssetResponse response;
    response.body = std::string(kWidgetFrameDocument);
    response.mime = "text/html";
    response.resolved_path = kWidgetFramePath;
    response.requested = std::string(kWidgetFramePath);
    response.headers.emplace_back("Content-Security-Policy", std::string(kWidgetFramePolicy));
    response.headers.emplace_back("Content-Type", content_type_header(response.mime));
    return response;
  }
  Result<ResolvedAsset> resolved = resolve_asset(m_table, request_path);
  if (!resolved) return resolved.error();
  Result<std::string> body = m_table.decompress(*resolved->entry);
  if (!body) return body.error();

  AssetResponse response;
  response.resolved_path = resolved->entry->path;
  response.requested = std::move(resolved->requested);
  response.start_page_fallback = resolved->start_page_fallback;
  // Must come before the body is moved out below, since the type may depend on its bytes.
  response.mime = content_type_for(response.resolved_path, *body);

  // Tests the served path, not the requested one, so a route such as "/game" that falls back to
  // the start page is stamped too.
  if (response.resolved_path.ends_with(".html")) {
    StampedPage page = stamp_nonces(*body, m_policy, m_nonces);
    response.body = std::move(page.html);
    // The header is built from the stamped page's policy, not m_policy, which lacks the nonces
    // just put in the HTML.
    response.headers.emplace_back("Content-Security-Policy", page.policy.to_header());
  } else {
    response.body = std::move(body).value();
  }
  response.headers.emplace_back("Content-Type", content_type_header(response.mime));
  return response;
}

}  // namespace quorvel

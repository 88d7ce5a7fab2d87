#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "asset_table.hpp"
#include "content_policy.hpp"
#include "nonce.hpp"
#include "result.hpp"

namespace quorvel {

struct AssetResponse {
  std::string body;
  std::string mime;
  // Headers to send; Content-Type is repeated here because the engine does
  // not expose the MIME type it loads with as a header.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string_view resolved_path;  // the table key that was served
  std::string requested;           // the decoded name that was asked for
  bool start_page_fallback = false;

  const std::string* header(std::string_view name) const;
};

// Turns a request path on the app scheme into a response from the asset
// table, or the lesson widget's frame document (widget_frame.hpp). Never
// touches the file system.
class AssetResponder {
 public:
  AssetResponder(AssetTable table, ContentPolicy policy, NonceSource nonces = random_nonce)
      : m_table(table), m_policy(std::move(policy)), m_nonces(std::move(nonces)) {}

  Result<AssetResponse> respond(std::string_view request_path) const;

 private:
  AssetTable m_table;
  ContentPolicy m_policy;
  NonceSource m_nonces;
};

}  // namespace quorvel

#pragma once

#include <webkit2/webkit2.h>

#include "asset_responder.hpp"

namespace quorvel {

// Registers the app scheme on the context: quorvel://localhost/<path> is
// answered from the embedded asset table, never from disk. Requests for any
// other host of the scheme fail.
void register_asset_scheme(WebKitWebContext* context, AssetResponder responder);

}  // namespace quorvel

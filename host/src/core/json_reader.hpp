#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace quorvel {

// Reads one JSON text (RFC 8259, strict: UTF-8, no comments, no trailing
// commas, nothing after the value) nested at most `max_depth` objects and
// arrays deep. Empty for anything else.
//
// It exists for texts that may carry a secret: every string is decoded
// straight into the one buffer the value keeps, sized once, so after
// wipe_json_strings() no copy of a string's contents is left anywhere.
// nlohmann's own parser keeps token buffers of its own that are freed
// unwiped. Object keys are not treated as secret. A repeated key keeps its
// last value.
std::optional<nlohmann::json> read_json(std::string_view text, std::size_t max_depth);

}  // namespace quorvel

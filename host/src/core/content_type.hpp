#pragma once

#include <string>
#include <string_view>

namespace quorvel {

// The MIME type of a served file: from its name, and from its first bytes
// when the name says nothing.
std::string_view content_type_for(std::string_view name, std::string_view content);

// The Content-Type header value: text types carry "; charset=utf-8".
std::string content_type_header(std::string_view mime);

}  // namespace quorvel

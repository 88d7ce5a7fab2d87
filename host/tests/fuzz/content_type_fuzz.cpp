// The content type of a served file, from its name and its first bytes.
//
// Input: the file name up to the first NUL, then the content.

#include <string>

#include "content_type.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  quorvel_fuzz::InputReader input(data, size);
  const std::string_view name = input.take_until('\0');
  const std::string_view content = input.rest();

  const std::string_view mime = quorvel::content_type_for(name, content);
  FUZZ_CHECK(!mime.empty() && mime.find('/') != std::string_view::npos);
  const std::string header = quorvel::content_type_header(mime);
  FUZZ_CHECK(header.starts_with(mime));
  if (mime.starts_with("text/")) FUZZ_CHECK(header.ends_with("; charset=utf-8"));

  // Sniffing looks at the start only: what follows the first 512 bytes does
  // not change the answer for a name that says nothing.
  const std::string_view sniffed = quorvel::content_type_for("", content);
  if (content.size() > 600 && sniffed != "text/plain" && sniffed != "application/octet-stream") {
    FUZZ_CHECK(quorvel::content_type_for("", content.substr(0, 600)) == sniffed);
  }
  // Text is claimed only for bytes a text decoder reads without loss.
  if (sniffed == "text/plain") {
    FUZZ_CHECK(content.substr(0, 512).find('\0') == std::string_view::npos);
    if (content.size() <= 512) FUZZ_CHECK(quorvel_fuzz::is_valid_utf8(content));
  }
  return 0;
}

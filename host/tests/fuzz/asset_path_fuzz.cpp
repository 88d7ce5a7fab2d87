// Request paths on the app scheme: percent-decoding, the UTF-8 repair, the
// lookup with its fallbacks, and the whole response from a small table.

#include <brotli/encode.h>

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "asset_resolver.hpp"
#include "asset_responder.hpp"
#include "content_policy.hpp"
#include "fuzz_support.hpp"
#include "nonce.hpp"
#include "text_encoding.hpp"

namespace {

// A few files shaped like the real interface, Brotli-compressed. The
// smallest window keeps each decoding's buffers small, and the fuzzer fast.
class SmallTable {
 public:
  SmallTable() {
    std::vector<std::pair<std::string, std::string>> files{
        {"/assets/app.css", "body{margin:0}"},
        {"/assets/index-1a2b.js", "import './app.css';\n"},
        {"/build.json", R"({"version":"1.0.11"})"},
        {"/docs.html", "<!doctype html><p>docs</p>"},
        {"/favicon.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"},
        {"/guide/index.html", "<!doctype html><style nonce=\"__STYLE_NONCE__\"></style>"},
        {"/index.html",
         "<!doctype html><html lang=\"pt-BR\"><script type=\"module\" nonce=\"__SCRIPT_NONCE__\" "
         "src=\"/assets/index-1a2b.js\"></script><div id=\"root\"></div></html>"},
        {"/\xc3\xa1rvore.txt", "acentos"},
    };
    // Strings compare as unsigned bytes, so the name starting with 0xC3 sorts after the ASCII
    // ones.
    std::sort(files.begin(), files.end());
    for (const auto& [path, content] : files) {
      std::string compressed(BrotliEncoderMaxCompressedSize(content.size()) + 16, '\0');
      // Goes in as the buffer's capacity and comes out as the compressed length, to which the
      // buffer is then cut.
      std::size_t size = compressed.size();
      FUZZ_CHECK(BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_MIN_WINDOW_BITS,
                                       BROTLI_MODE_GENERIC, content.size(),
                                       reinterpret_cast<const std::uint8_t*>(content.data()), &size,
                                       reinterpret_cast<std::uint8_t*>(compressed.data())));
      compressed.resize(size);
      // A deque does not move its elements when it grows at the end, so references to earlier
      // paths stay valid; a vector could relocate them.
      m_paths.push_back(path);
      // The offset is the blob's length before this file is appended. The first file, app.css,
      // gets offset 0 and original length 14, and the second starts where its compressed bytes
      // end.
      m_entries.push_back({m_paths.back(), m_blob.size(), size, content.size()});
      m_blob += compressed;
    }
  }
  quorvel::AssetTable table() const {
    // Points into m_blob, so the table must not outlive this object, and the blob must not grow
    // afterwards.
    return {m_entries, reinterpret_cast<const unsigned char*>(m_blob.data())};
  }

 private:
  std::deque<std::string> m_paths;
  std::string m_blob;
  std::vector<quorvel::AssetEntry> m_entries;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using quorvel_fuzz::is_valid_utf8;
  // Built on the first input and reused, so later inputs skip the compression.
  static const SmallTable files;
  const std::string_view path = quorvel_fuzz::text_of(data, size);

  // Decoding can produce invalid bytes from plain ASCII: "%FF" becomes the lone byte 0xFF, which
  // the repair must replace. Repairing twice must change nothing more, and text that was valid
  // from the start must come through untouched.
  const std::string repaired = quorvel::to_valid_utf8(quorvel::percent_decode(path));
  FUZZ_CHECK(is_valid_utf8(repaired));
  FUZZ_CHECK(quorvel::to_valid_utf8(repaired) == repaired);
  if (is_valid_utf8(path)) FUZZ_CHECK(quorvel::to_valid_utf8(path) == path);

  const quorvel::AssetTable table = files.table();
  const auto resolved = quorvel::resolve_asset(table, path);
  // Any path must resolve, even an empty or unknown one, because the lookup falls back to an entry
  // of the table.
  FUZZ_CHECK(resolved.ok());
  FUZZ_CHECK(is_valid_utf8(resolved->requested));
  const auto entries = table.entries();
  // The entry must be an element of the table itself, not a copy or a pointer past its end.
  FUZZ_CHECK(resolved->entry >= entries.data() &&
             resolved->entry < entries.data() + entries.size());
  if (resolved->start_page_fallback) FUZZ_CHECK(resolved->entry->path == quorvel::kStartPage);

  // Counting from 1 for each input makes the nonces predictable, so a failing input replays
  // identically. The lambda holds a reference to this local, so the responder must not outlive the
  // call.
  int counter = 0;
  const quorvel::AssetResponder responder(
      table, quorvel::ContentPolicy::for_interface("http://127.0.0.1:8787"),
      [&counter] { return std::to_string(++counter); });
  const auto response = responder.respond(path);
  FUZZ_CHECK(response.ok());
  // The responder must pick the same file as the direct lookup above.
  FUZZ_CHECK(response->resolved_path == resolved->entry->path);
  FUZZ_CHECK(response->header("Content-Type") != nullptr);
  // Covers pages with a script placeholder, a style placeholder or neither; none may reach the
  // page unreplaced.
  if (response->resolved_path.ends_with(".html")) {
    FUZZ_CHECK(response->header("Content-Security-Policy") != nullptr);
    FUZZ_CHECK(response->body.find(quorvel::kScriptNoncePlaceholder) == std::string::npos);
    FUZZ_CHECK(response->body.find(quorvel::kStyleNoncePlaceholder) == std::string::npos);
  }
  return 0;
}

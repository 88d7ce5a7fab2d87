/*
 * Picks a MIME type by suffix first and falls back to content only when no suffix in the table
 * matches, so a known extension wins even over contradicting bytes. The fallback tries binary
 * signatures, then RIFF containers, then markup, and ends with a text-or-binary test on the first
 * 512 bytes. Choosing the type and adding the charset are separate steps: the result of
 * content_type_for() is a bare type that content_type_header() can take as it is.
 */
#include "content_type.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "text_encoding.hpp"

namespace quorvel {
namespace {

using Mapping = std::pair<std::string_view, std::string_view>;

// Keys are lowercase and include the dot, because they are compared with the end of an already
// lowercased name. No key is a suffix of another, so the order of entries does not affect the
// result.
constexpr std::array kByExtension = {
    Mapping{".html", "text/html"},
    Mapping{".htm", "text/html"},
    Mapping{".js", "text/javascript"},
    Mapping{".mjs", "text/javascript"},
    Mapping{".css", "text/css"},
    Mapping{".json", "application/json"},
    Mapping{".webmanifest", "application/manifest+json"},
    Mapping{".svg", "image/svg+xml"},
    Mapping{".png", "image/png"},
    Mapping{".jpg", "image/jpeg"},
    Mapping{".jpeg", "image/jpeg"},
    Mapping{".gif", "image/gif"},
    Mapping{".webp", "image/webp"},
    Mapping{".avif", "image/avif"},
    Mapping{".ico", "image/x-icon"},
    Mapping{".woff", "font/woff"},
    Mapping{".woff2", "font/woff2"},
    Mapping{".ttf", "font/ttf"},
    Mapping{".otf", "font/otf"},
    Mapping{".txt", "text/plain"},
    Mapping{".xml", "application/xml"},
    Mapping{".wasm", "application/wasm"},
    Mapping{".pdf", "application/pdf"},
    Mapping{".mp3", "audio/mpeg"},
    Mapping{".wav", "audio/wav"},
    Mapping{".ogg", "audio/ogg"},
    Mapping{".opus", "audio/ogg"},
    Mapping{".mp4", "video/mp4"},
    Mapping{".webm", "video/webm"},
};

// Signatures that contain NUL bytes are given with an explicit length of 4. Built from a plain
// literal, the view would stop at the first NUL; for "\0asm" it would be empty and match every
// file.
constexpr std::array kByMagic = {
    Mapping{"\x89PNG\r\n\x1a\n", "image/png"},
    Mapping{"\xFF\xD8\xFF", "image/jpeg"},
    Mapping{"GIF87a", "image/gif"},
    Mapping{"GIF89a", "image/gif"},
    Mapping{"wOF2", "font/woff2"},
    Mapping{"wOFF", "font/woff"},
    Mapping{std::string_view("\x00\x01\x00\x00", 4), "font/ttf"},
    Mapping{"OTTO", "font/otf"},
    Mapping{"%PDF-", "application/pdf"},
    Mapping{std::string_view("\0asm", 4), "application/wasm"},
    Mapping{"ID3", "audio/mpeg"},
    Mapping{"OggS", "audio/ogg"},
};

std::string lowercase(std::string_view text) {
  std::string out(text);
  // The lambda takes unsigned char because std::tolower is undefined for negative values other
  // than EOF, which a signed char from 0x80 up would become.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view sniff(std::string_view content) {
  for (const auto& [magic, mime] : kByMagic) {
    if (content.starts_with(magic)) return mime;
  }
  // Bytes 4 to 7 of a RIFF file hold its size, so the format name is read at offset 8 and at least
  // 12 bytes must be present.
  if (content.size() >= 12 && content.substr(0, 4) == "RIFF") {
    const std::string_view kind = content.substr(8, 4);
    if (kind == "WEBP") return "image/webp";
    if (kind == "WAVE") return "audio/wav";
  }

  const std::string head = lowercase(content.substr(0, 512));
  // The set lists single bytes, so a UTF-8 byte order mark and whitespace are skipped in whatever
  // order they come.
  const auto start = head.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
  const std::string_view text =
      start == std::string::npos ? std::string_view() : std::string_view(head).substr(start);
  if (text.starts_with("<!doctype html") || text.starts_with("<html")) return "text/html";
  // Runs before the general XML case, since an SVG file often starts with an XML declaration and
  // would otherwise be served as application/xml.
  if (text.starts_with("<svg") ||
      (text.starts_with("<?xml") && head.find("<svg") != std::string::npos)) {
    return "image/svg+xml";
  }
  if (text.starts_with("<?xml")) return "application/xml";

  // Text without NUL bytes that is valid UTF-8 (ignoring a sequence cut at
  // the end of the sample) is plain text.
  std::string_view sample = content.substr(0, 512);
  for (int i = 0; i < 3 && content.size() > sample.size() && !sample.empty() &&
                  static_cast<unsigned char>(sample.back()) >= 0x80;
       ++i) {
    sample.remove_suffix(1);
  }
  // NUL is valid UTF-8, so the encoding check alone would let it through; it needs its own test.
  const bool printable =
      sample.find('\0') == std::string_view::npos && to_valid_utf8(sample) == sample;
  return printable ? "text/plain" : "application/octet-stream";
}

}  // namespace

// The returned view points at a string literal and stays valid after name and content are gone.
std::string_view content_type_for(std::string_view name, std::string_view content) {
  const std::string lower = lowercase(name);
  for (const auto& [extension, mime] : kByExtension) {
    if (lower.ends_with(extension)) return mime;
  }
  return sniff(content);
}

std::string content_type_header(std::string_view mime) {
  // Listed by hand are the textual types outside text/. The match is exact and expects a bare
  // lowercase type without parameters.
  const bool text = mime.starts_with("text/") || mime == "application/json" ||
                    mime == "application/manifest+json" || mime == "image/svg+xml" ||
                    mime == "application/xml";
  std::string header(mime);
  if (text) header += "; charset=utf-8";
  return header;
}

}  // namespace quorvel

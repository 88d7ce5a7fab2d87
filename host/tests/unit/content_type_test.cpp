/*
 * Checks how a file's MIME type is chosen: by its extension when that is known, otherwise by its
 * first bytes. Two tables feed one parameterized test, the first varying names and the second
 * varying content under names without an extension. A last test covers the header value, which
 * adds a charset to some types.
 */
#include "content_type.hpp"

#include <gtest/gtest.h>

#include <string>

#include "case_name.hpp"

namespace {

// File and content are std::string so that a row can hold NUL bytes when it gives an explicit
// length.
struct Case {
  const char* name;
  std::string file;
  std::string content;
  const char* mime;
};

class ContentType : public testing::TestWithParam<Case> {};

TEST_P(ContentType, FromNameThenContent) {
  EXPECT_EQ(quorvel::content_type_for(GetParam().file, GetParam().content), GetParam().mime);
}

// The content is empty in all rows but the last, so only the name can decide. The last row gives
// HTML content to a .json name and still expects JSON. Extensions are matched without regard to
// case.
INSTANTIATE_TEST_SUITE_P(ByName, ContentType,
                         testing::Values(Case{"html", "/index.html", "", "text/html"},
                                         Case{"js", "/assets/index-abc.js", "", "text/javascript"},
                                         Case{"css", "/assets/index.css", "", "text/css"},
                                         Case{"json", "/build.json", "", "application/json"},
                                         Case{"svg", "/favicon.svg", "", "image/svg+xml"},
                                         Case{"png", "/icon-192.png", "", "image/png"},
                                         Case{"woff", "/assets/inter.woff", "", "font/woff"},
                                         Case{"woff2", "/assets/inter.woff2", "", "font/woff2"},
                                         Case{"ttf", "/assets/KaTeX_Main.ttf", "", "font/ttf"},
                                         Case{"webmanifest", "/manifest.webmanifest", "",
                                              "application/manifest+json"},
                                         Case{"upper_case_extension", "/LOGO.PNG", "", "image/png"},
                                         Case{"name_wins_over_content", "/data.json",
                                              "<!doctype html>", "application/json"}),
                         quorvel_test::CaseName());

// Binary samples with NUL bytes that matter give their length, since a plain literal would end at
// the first one: the PNG row is 8 signature bytes plus 2 zeros, hence 10. The "Licença" literal is
// split because the letter a is a hex digit and would be read as part of \xA7. In the last row a
// two-byte character sits at offsets 511 and 512, so a look at only the first 512 bytes would see
// half of it, and the file must still count as text.
INSTANTIATE_TEST_SUITE_P(
    ByContent, ContentType,
    testing::Values(
        Case{"png_magic", "/icon", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "image/png"},
        Case{"jpeg_magic", "/photo", "\xFF\xD8\xFF\xE0", "image/jpeg"},
        Case{"gif_magic", "/pixel", "GIF89a\x01\x00", "image/gif"},
        Case{"webp_riff", "/img", std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), "image/webp"},
        Case{"woff2_magic", "/font", "wOF2\x00\x01", "font/woff2"},
        Case{"ttf_magic", "/font", std::string("\x00\x01\x00\x00\x00\x10", 6), "font/ttf"},
        Case{"wasm_magic", "/module", std::string("\0asm\1\0\0\0", 8), "application/wasm"},
        Case{"html_doctype", "/page", "  <!DOCTYPE html><html>", "text/html"},
        Case{"svg_root", "/drawing", "<?xml version=\"1.0\"?>\n<svg xmlns=\"\"/>", "image/svg+xml"},
        Case{"utf8_text", "/LICENSE",
             "Licen\xC3\xA7"
             "a",
             "text/plain"},
        Case{"binary", "/blob", std::string("\x01\x02\x00\x03", 4), "application/octet-stream"},
        Case{"text_cut_inside_a_character", "/NOTICE", std::string(511, 'a') + "\xC3\xA7 more",
             "text/plain"}),
    quorvel_test::CaseName());

// JSON and SVG count as text here although their types do not begin with "text/". Fonts and PNG
// images keep the bare type.
TEST(ContentTypeHeader, TextTypesDeclareUtf8) {
  EXPECT_EQ(quorvel::content_type_header("text/html"), "text/html; charset=utf-8");
  EXPECT_EQ(quorvel::content_type_header("application/json"), "application/json; charset=utf-8");
  EXPECT_EQ(quorvel::content_type_header("image/svg+xml"), "image/svg+xml; charset=utf-8");
  EXPECT_EQ(quorvel::content_type_header("font/woff2"), "font/woff2");
  EXPECT_EQ(quorvel::content_type_header("image/png"), "image/png");
}

}  // namespace

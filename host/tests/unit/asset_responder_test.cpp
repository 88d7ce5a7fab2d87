/*
 * Builds a responder over a small in-memory site and checks the answer for each kind of path: the
 * start page, a path with no file, the widget frame, ordinary files and a damaged entry. Most
 * tests go through the fixture's respond(), which unwraps the result, and then compare headers and
 * body. The start page tests pass the policy header to script_nonces() to tie the nonce it allows
 * to the one stamped in the HTML.
 */
#include "asset_responder.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "test_asset_table.hpp"
#include "widget_frame.hpp"

namespace {

using quorvel::AssetResponder;
using quorvel::AssetResponse;
using quorvel::ContentPolicy;
using quorvel_test::TestAssetTable;

// Holds a single script placeholder, which is why the tests below expect one nonce per start page
// response.
constexpr const char* kStartPage =
    "<!doctype html><html><head><script type=\"module\" nonce=\"__SCRIPT_NONCE__\" "
    "src=\"/assets/index-1.js\"></script></head><body><div id=\"root\"></div></body></html>";

// Each test gets a fresh site and responder, so damaging an entry in one test cannot reach
// another.
class AssetResponderTest : public testing::Test {
 protected:
  // Must stay declared before m_responder: members are initialized in declaration order, and the
  // responder is built from this table.
  TestAssetTable m_site{TestAssetTable::Files{
      {"/index.html", kStartPage},
      {"/assets/index-1.js", "export {};"},
      {"/assets/app.css", "body{}"},
      {"/icon-192.png", std::string("\x89PNG\r\n\x1a\n....", 12)},
      {"/LICENSE", "plain words"},
  }};
  AssetResponder m_responder{m_site.table(), ContentPolicy::for_interface("http://127.0.0.1:8787")};

  // Uses EXPECT because ASSERT needs a function returning void. On an error the test is marked
  // failed and goes on with an empty response.
  AssetResponse respond(const char* path) {
    auto response = m_responder.respond(path);
    EXPECT_TRUE(response.ok()) << path;
    return response.ok() ? std::move(response).value() : AssetResponse{};
  }
};

// Returns the digits of each nonce in script-src, without the quotes and prefix: "script-src
// 'self' 'nonce-123'; style-src 'self'" gives {"123"}. A policy without script-src gives an empty
// list.
std::vector<std::string> script_nonces(const std::string& policy) {
  const std::regex script_src("script-src ([^;]*)");
  std::smatch match;
  std::vector<std::string> nonces;
  if (!std::regex_search(policy, match, script_src)) return nonces;
  // A named copy, because the regex iterators below keep pointing into the string while the loop
  // runs.
  const std::string sources = match[1];
  const std::regex nonce("'nonce-([0-9]+)'");
  for (auto it = std::sregex_iterator(sources.begin(), sources.end(), nonce);
       it != std::sregex_iterator(); ++it) {
    nonces.push_back((*it)[1]);
  }
  return nonces;
}

// The root, the empty path and the file's own name must all lead to the same stamped page.
TEST_F(AssetResponderTest, StartPageCarriesExactlyOneScriptNonceMatchingTheBody) {
  for (const char* path : {"/", "", "/index.html"}) {
    const AssetResponse response = respond(path);
    ASSERT_NE(response.header("Content-Security-Policy"), nullptr) << path;
    const auto nonces = script_nonces(*response.header("Content-Security-Policy"));
    // Stops the test here when the count is wrong, since nonces[0] is read next.
    ASSERT_EQ(nonces.size(), 1U) << path;
    EXPECT_NE(response.body.find("nonce=\"" + nonces[0] + "\""), std::string::npos);
    EXPECT_EQ(response.body.find("__SCRIPT_NONCE__"), std::string::npos);
    EXPECT_EQ(*response.header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(response.mime, "text/html");
  }
}

TEST_F(AssetResponderTest, TwoRequestsGetDifferentNonces) {
  // The temporary response lives until the end of the full statement, so the header pointer is
  // valid during the call, and the nonces come back as copies.
  const auto first = script_nonces(*respond("/").header("Content-Security-Policy"));
  const auto second = script_nonces(*respond("/").header("Content-Security-Policy"));
  ASSERT_EQ(first.size(), 1U);
  ASSERT_EQ(second.size(), 1U);
  EXPECT_NE(first[0], second[0]);
}

// The type must follow the page that is sent, not the extension that was asked for:
// /assets/missing.js is answered as text/html, with the page's policy.
TEST_F(AssetResponderTest, UnknownPathsGetTheStartPageAsHtml) {
  for (const char* path : {"/game", "/assets/missing.js", "/assets/missing.css"}) {
    const AssetResponse response = respond(path);
    EXPECT_TRUE(response.start_page_fallback) << path;
    EXPECT_EQ(response.resolved_path, "/index.html") << path;
    EXPECT_EQ(*response.header("Content-Type"), "text/html; charset=utf-8") << path;
    EXPECT_NE(response.header("Content-Security-Policy"), nullptr) << path;
  }
}

// The lesson widget's frame: its own policy, never a nonce of the page's,
// and only at its own path (a file of that name in the table is not it).
TEST_F(AssetResponderTest, WidgetFrameHasItsOwnPolicyAndNoNonce) {
  const AssetResponse frame = respond("/lesson-widget");
  EXPECT_FALSE(frame.start_page_fallback);
  EXPECT_EQ(*frame.header("Content-Type"), "text/html; charset=utf-8");
  const std::string* policy = frame.header("Content-Security-Policy");
  ASSERT_NE(policy, nullptr);
  EXPECT_EQ(*policy, quorvel::kWidgetFramePolicy);
  // The equality above would still hold if the shared constant itself were loosened, so these
  // checks pin its key parts separately.
  EXPECT_NE(policy->find("default-src 'none'"), std::string::npos);
  EXPECT_NE(policy->find("script-src 'unsafe-inline'"), std::string::npos);
  EXPECT_EQ(policy->find("nonce"), std::string::npos);
  EXPECT_EQ(frame.body.find("nonce"), std::string::npos);
  EXPECT_NE(frame.body.find("document.write(event.data)"), std::string::npos);
  EXPECT_NE(frame.body.find("event.source !== parent"), std::string::npos);
  EXPECT_EQ(frame.body, respond("/lesson-widget").body) << "the same document every time";

  // Near misses of the path, by a slash, an extension or letter case, fall back to the start page.
  // The single nonce shows that they got the page's policy and not the frame's.
  for (const char* path : {"/lesson-widget/", "/lesson-widget.html", "/LESSON-WIDGET"}) {
    const AssetResponse other = respond(path);
    EXPECT_EQ(other.resolved_path, "/index.html") << path;
    EXPECT_EQ(script_nonces(*other.header("Content-Security-Policy")).size(), 1U) << path;
  }
}

TEST_F(AssetResponderTest, OtherFilesKeepTheirBytesAndGetNoPolicy) {
  struct Case {
    const char* path;
    const char* content_type;
  };
  // /LICENSE has no extension, so its type has to come from its content.
  for (const Case& c :
       {Case{"/assets/index-1.js", "text/javascript; charset=utf-8"},
        Case{"/assets/app.css", "text/css; charset=utf-8"}, Case{"/icon-192.png", "image/png"},
        Case{"/LICENSE", "text/plain; charset=utf-8"}}) {
    const AssetResponse response = respond(c.path);
    EXPECT_EQ(response.resolved_path, c.path);
    EXPECT_EQ(*response.header("Content-Type"), c.content_type) << c.path;
    EXPECT_EQ(response.header("Content-Security-Policy"), nullptr) << c.path;
  }
  EXPECT_EQ(respond("/assets/index-1.js").body, "export {};");
}

TEST_F(AssetResponderTest, CorruptEntryIsAnError) {
  // The responder already exists at this point, so the damage has to be noticed when the path is
  // requested.
  m_site.corrupt("/assets/app.css");
  // Calls the responder directly, because the fixture's respond() would record the expected error
  // as a test failure.
  const auto response = m_responder.respond("/assets/app.css");
  ASSERT_FALSE(response.ok());
  EXPECT_EQ(response.error().message, "Corrupt asset /assets/app.css");
}

}  // namespace

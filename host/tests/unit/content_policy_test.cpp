/*
 * Checks the content policy sent with the interface and the stamping of nonces into a page.
 * stamp_nonces() takes HTML and a policy and returns both changed together: each placeholder is
 * replaced by a nonce, and the same nonce is added to the matching directive. Most tests pass in a
 * counting source so that whole strings can be compared, and the last one uses the built-in
 * source.
 */
#include "content_policy.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "nonce.hpp"

namespace {

using quorvel::ContentPolicy;
using quorvel::stamp_nonces;

// Nonces "n1", "n2", ... so expectations can be exact.
quorvel::NonceSource counting_nonces() {
  // The count lives inside the returned function, so each call to counting_nonces() starts again
  // at n1. The lambda is mutable because it changes its own captured count.
  return [count = 0]() mutable { return "n" + std::to_string(++count); };
}

// A missing directive and one without sources both give an empty list.
std::vector<std::string> sources_of(const ContentPolicy& policy, const char* directive) {
  const auto* found = policy.find(directive);
  return found != nullptr ? found->sources : std::vector<std::string>{};
}

// Compares the whole header, so adding, dropping or reordering a source fails here. The service
// origin appears for images, connections and media, but not for scripts, styles or frames.
TEST(InterfacePolicy, HeaderTextAllowsTheServiceAndNothingElse) {
  EXPECT_EQ(ContentPolicy::for_interface("https://api.example.org").to_header(),
            "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; "
            "img-src 'self' data: blob: https://api.example.org; font-src 'self' data:; "
            "connect-src 'self' https://api.example.org; "
            "media-src 'self' blob: https://api.example.org; frame-src 'self' about:; "
            "object-src 'none'; base-uri 'self'; form-action 'none'");
}

TEST(StampNonces, EachPlaceholderGetsItsOwnNonce) {
  const auto page = stamp_nonces(
      "<script nonce=\"__SCRIPT_NONCE__\"></script><script nonce=\"__SCRIPT_NONCE__\"></script>",
      ContentPolicy::for_interface("http://127.0.0.1:8787"), counting_nonces());
  EXPECT_EQ(page.html, "<script nonce=\"n1\"></script><script nonce=\"n2\"></script>");
  // Nonces go after the sources already there, in the order of their placeholders in the page.
  EXPECT_EQ(sources_of(page.policy, "script-src"),
            (std::vector<std::string>{"'self'", "'nonce-n1'", "'nonce-n2'"}));
  EXPECT_EQ(sources_of(page.policy, "style-src"),
            (std::vector<std::string>{"'self'", "'unsafe-inline'"}));
}

TEST(StampNonces, StylePlaceholderGoesToStyleSrc) {
  const auto page =
      stamp_nonces("<style nonce=\"__STYLE_NONCE__\"></style>",
                   ContentPolicy::for_interface("http://127.0.0.1:8787"), counting_nonces());
  EXPECT_EQ(page.html, "<style nonce=\"n1\"></style>");
  EXPECT_EQ(sources_of(page.policy, "style-src"),
            (std::vector<std::string>{"'self'", "'unsafe-inline'", "'nonce-n1'"}));
  EXPECT_EQ(sources_of(page.policy, "script-src"), (std::vector<std::string>{"'self'"}));
}

// The text lacks the two closing underscores, so it is not a placeholder and must stay as it is.
TEST(StampNonces, PageWithoutPlaceholdersKeepsPolicyAndBody) {
  const ContentPolicy policy = ContentPolicy::for_interface("http://127.0.0.1:8787");
  const auto page = stamp_nonces("<p>__SCRIPT_NONCE</p>", policy, counting_nonces());
  EXPECT_EQ(page.html, "<p>__SCRIPT_NONCE</p>");
  EXPECT_EQ(page.policy.to_header(), policy.to_header());
}

// 'self' goes in front of the existing sources, and the absent style-src is created with 'self'
// and its nonce. The placeholders touch, so four underscores meet in the middle; each must take
// just its own two, giving "n1n2" with nothing left over.
TEST(StampNonces, SelfIsAddedWhereTheDirectiveLacksIt) {
  const ContentPolicy policy(
      std::vector<quorvel::PolicyDirective>{{"script-src", {"https://cdn.example.org"}}});
  const auto page = stamp_nonces("__SCRIPT_NONCE____STYLE_NONCE__", policy, counting_nonces());
  EXPECT_EQ(page.html, "n1n2");
  EXPECT_EQ(page.policy.to_header(),
            "script-src 'self' https://cdn.example.org 'nonce-n1'; style-src 'self' 'nonce-n2'");
}

// The page is nothing but the placeholder, so the resulting HTML is the nonce itself and can be
// matched as a whole.
TEST(StampNonces, RealNoncesDifferPerResponseAndAreDecimal) {
  const ContentPolicy policy = ContentPolicy::for_interface("http://127.0.0.1:8787");
  const auto first = stamp_nonces("__SCRIPT_NONCE__", policy);
  const auto second = stamp_nonces("__SCRIPT_NONCE__", policy);
  EXPECT_NE(first.html, second.html);
  for (const auto* page : {&first, &second}) {
    EXPECT_TRUE(std::regex_match(page->html, std::regex("[0-9]{10,39}"))) << page->html;
    // The nonce in the policy must be the very one put in the page, or the browser would refuse
    // the script.
    EXPECT_NE(page->policy.to_header().find("'nonce-" + page->html + "'"), std::string::npos);
  }
}

}  // namespace

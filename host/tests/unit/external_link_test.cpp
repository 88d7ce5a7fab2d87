#include "external_link.hpp"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* url;
  bool allowed;
};

class ExternalLink : public testing::TestWithParam<Case> {};

TEST_P(ExternalLink, FollowsTheRule) {
  const auto checked = quorvel::check_external_link(GetParam().url);
  EXPECT_EQ(checked.ok(), GetParam().allowed) << GetParam().url;
  if (!checked.ok()) {
    EXPECT_EQ(checked.error().message, "Invalid external link");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Allowed, ExternalLink,
    testing::Values(Case{"https://example.org", true}, Case{"https://example.org/a?b=c#d", true},
                    Case{"HTTPS://Example.org/", true}, Case{"https://example.org:8443/x", true},
                    Case{"https://[2001:db8::1]/", true}, Case{"http://localhost", true},
                    Case{"http://localhost:5173/callback", true},
                    Case{"http://LOCALHOST:80", true}));

INSTANTIATE_TEST_SUITE_P(
    Refused, ExternalLink,
    testing::Values(
        Case{"http://example.org", false}, Case{"http://127.0.0.1:8787/", false},
        Case{"http://localhost.example.org/", false}, Case{"http://localhost@example.org/", false},
        Case{"https://user:secret@example.org/", false}, Case{"https://user@example.org/", false},
        Case{"https://example.org\\@evil.org/", false}, Case{"https://exa mple.org/", false},
        Case{"https://example.org/\n", false}, Case{"https:example.org", false},
        Case{"https://", false}, Case{"https://:443/", false}, Case{"https://example.org:/", false},
        Case{"https://example.org:99999/", false}, Case{"https://example.org:8o/", false},
        Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
        Case{"quorvel://localhost/", false}, Case{"mailto:a@example.org", false}, Case{"", false},
        Case{"example.org", false}));

}  // namespace

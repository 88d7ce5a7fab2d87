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
                    Case{"http://localhost:5173/callback", true}, Case{"http://LOCALHOST:80", true},
                    // Loopback by address: what local agents use for an OAuth return.
                    Case{"http://127.0.0.1:8787/callback?code=x&state=y", true},
                    Case{"http://127.0.0.1", true}, Case{"http://[::1]:33418/cb", true},
                    Case{"http://[::1]/", true}));

INSTANTIATE_TEST_SUITE_P(
    Refused, ExternalLink,
    testing::Values(
        Case{"http://example.org", false}, Case{"http://127.0.0.2:8787/", false},
        Case{"http://127.0.0.1.example.org/", false}, Case{"http://127.1/", false},
        Case{"http://0x7f.0.0.1/", false}, Case{"http://2130706433/", false},
        Case{"http://0.0.0.0:8787/", false}, Case{"http://[::2]/", false},
        Case{"http://[::ffff:127.0.0.1]/", false}, Case{"http://[0:0:0:0:0:0:0:1]/", false},
        Case{"http://[::1/", false}, Case{"http://[::1]x/", false},
        Case{"http://user:pw@127.0.0.1:8787/", false}, Case{"http://127.0.0.1@evil.org/", false},
        Case{"http://evil.org@127.0.0.1/", false}, Case{"http://[::1]@evil.org/", false},
        Case{"http://localhost.evil.com/", false}, Case{"http://127.0.0.1:99999/", false},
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

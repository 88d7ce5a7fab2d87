#include "consent_link.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// The link is a std::string so that a row can carry a NUL byte inside it.
struct Case {
  std::string link;
  const char* request;  // nullptr: refused
};

class ConsentLink : public testing::TestWithParam<Case> {};

TEST_P(ConsentLink, TakesOnlyTheExactShape) {
  const auto request = quorvel::consent_request_of_link(GetParam().link);
  if (GetParam().request == nullptr) {
    // Prints the id that was wrongly taken, to show which part of the link got through.
    EXPECT_FALSE(request.has_value()) << GetParam().link << " gave " << request.value_or("");
  } else {
    // Ends the test on a refusal, because the optional is dereferenced next.
    ASSERT_TRUE(request.has_value()) << GetParam().link;
    EXPECT_EQ(*request, GetParam().request);
  }
}

// Exactly at the length limit: accepted as it is, refused with one more letter. It has static
// storage, so the c_str() pointer kept in the accepted row stays valid while the tests run.
const std::string kLongestId(quorvel::kMaxConsentRequestIdLength, 'a');

// The scheme may be in any letter case, as the QUORVEL row shows, while the host may not:
// AUTHORIZE is among the refused rows.
INSTANTIATE_TEST_SUITE_P(
    Accepted, ConsentLink,
    testing::Values(Case{"quorvel://authorize?request=abc", "abc"},
                    Case{"quorvel://authorize?request=Zq-9_xY3kLmN0pQr", "Zq-9_xY3kLmN0pQr"},
                    Case{"QUORVEL://authorize?request=abc", "abc"},
                    Case{"quorvel://authorize?request=" + kLongestId, kLongestId.c_str()}));

// Most rows change one thing in an otherwise good link, so a failure points at the rule that was
// lost. The row with a NUL gives its length, 28 bytes up to the equals sign plus 4 for the id.
// Without that length the string would end at "ab", which is an acceptable id. Percent escapes are
// refused as they stand, even where decoding would give a harmless letter.
INSTANTIATE_TEST_SUITE_P(
    Refused, ConsentLink,
    testing::Values(
        // No id, or one too long.
        Case{"quorvel://authorize?request=", nullptr}, Case{"quorvel://authorize", nullptr},
        Case{"quorvel://authorize?", nullptr},
        Case{"quorvel://authorize?request=" + kLongestId + "a", nullptr},
        // Anything beside the one parameter.
        Case{"quorvel://authorize?request=abc&redirect=https://evil.example", nullptr},
        Case{"quorvel://authorize?request=abc&request=def", nullptr},
        Case{"quorvel://authorize?other=1&request=abc", nullptr},
        Case{"quorvel://authorize?request=abc#/admin", nullptr},
        Case{"quorvel://authorize?Request=abc", nullptr},
        Case{"quorvel://authorize?request=abc;x", nullptr},
        // Other places and hosts.
        Case{"quorvel://authorize/?request=abc", nullptr},
        Case{"quorvel://authorize/x?request=abc", nullptr},
        Case{"quorvel://AUTHORIZE?request=abc", nullptr},
        Case{"quorvel://authorize:80?request=abc", nullptr},
        Case{"quorvel://user@authorize?request=abc", nullptr},
        Case{"quorvel://localhost/index.html#/integrations/authorize?request=abc", nullptr},
        Case{"quorvel://localhost/authorize?request=abc", nullptr},
        Case{"quorvel:authorize?request=abc", nullptr},
        Case{"quorvel:///authorize?request=abc", nullptr},
        // Other schemes.
        Case{"https://authorize?request=abc", nullptr},
        Case{"quorvelx://authorize?request=abc", nullptr},
        Case{"file:///authorize?request=abc", nullptr},
        Case{"javascript:alert(1)//quorvel://authorize?request=abc", nullptr},
        // Encoded or unsafe ids: nothing is decoded, and no path can be formed.
        Case{"quorvel://authorize?request=a%2F..%2Fx", nullptr},
        Case{"quorvel://authorize?request=%2e%2e", nullptr},
        Case{"quorvel://authorize?request=..", nullptr},
        Case{"quorvel://authorize?request=.", nullptr},
        Case{"quorvel://authorize?request=a/../x", nullptr},
        Case{"quorvel://authorize?request=a+b", nullptr},
        Case{"quorvel://authorize?request=a b", nullptr},
        Case{"quorvel://authorize?request=abc\n", nullptr},
        Case{std::string("quorvel://authorize?request=ab\0c", 32), nullptr},
        Case{"quorvel://authorize?request=<script>", nullptr},
        Case{"quorvel://authorize?request=\"+alert(1)+\"", nullptr},
        // Unicode, raw and encoded.
        Case{"quorvel://authorize?request=pedidoçã", nullptr},
        Case{"quorvel://authorize?request=abc\u2028", nullptr},
        Case{"quorvel://authorize?request=%C3%A7", nullptr},
        Case{"quorvel://authorizé?request=abc", nullptr}, Case{"", nullptr}));

// The app builds this route itself from an id it has already taken. A link that brings the same
// fragment along is refused in the table above.
TEST(ConsentLink, FragmentIsTheInterfaceRoute) {
  EXPECT_EQ(quorvel::consent_fragment("Zq-9_x"), "#/integrations/authorize?request=Zq-9_x");
}

// This check is wider than the one for consent links: "quorvel:" alone passes although it carries
// no id. The scheme is compared without regard to case and must end at the colon, so "quorvelx:"
// and the shorter "quorve" do not match.
TEST(ConsentLink, AppSchemeLinksAreToldFromOtherArguments) {
  for (const char* link : {"quorvel://authorize?request=abc", "QuorVel:anything", "quorvel:"}) {
    EXPECT_TRUE(quorvel::is_app_scheme_link(link)) << link;
  }
  for (const char* other : {"https://example.org", "quorvelx:", "quorve", "notes.txt", ""}) {
    EXPECT_FALSE(quorvel::is_app_scheme_link(other)) << other;
  }
}

}  // namespace

// Signatures made by the real minisign tool at test time, checked by the
// host's own verification.
#include "minisign.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "minisign_cli.hpp"

namespace {

using quorvel::MinisignAlgorithm;
using quorvel_test::base64_of;
using quorvel_test::MinisignKeys;

// The span points into the string's own storage, so `text` must outlive it. A temporary made for a
// call argument lasts until that call returns, which is as long as the checks below need it.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A final newline does not add an empty last line: "a\nb\n" and "a\nb" both give {"a", "b"}, and
// empty text gives no lines. When no newline is left, `end` is npos and substr stops at the end of
// the text. A "\r" would stay on its line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Ends the last line with a newline too, so joining what lines_of() split restores a text that
// ended in one. The tests below can then change one line and leave the rest byte for byte.
std::string join_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

constexpr const char* kPackage = "#!/bin/sh\necho quorvel 1.0.12\n";

// The keys and the signed package are made once per suite, since each one costs a run of the
// minisign tool. Tests share the folder, and signing the same file again writes to the same
// signature path, so they work on the returned text and not on the file.
class MinisignFiles : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    char* dir = g_dir_make_tmp("quorvel-minisign-XXXXXX", nullptr);
    s_keys = new MinisignKeys(dir);
    g_free(dir);
    // Two unrelated key pairs: verify() checks against "release", so a signature by "other" is
    // well formed but comes from the wrong key.
    s_keys->generate("release");
    s_keys->generate("other");
    quorvel_test::write_text_file(s_keys->folder() / "quorvel", kPackage);
  }
  static void TearDownTestSuite() {
    // The folder's path is held by the keys object, so it is removed before the object is deleted.
    std::filesystem::remove_all(s_keys->folder());
    delete s_keys;
    s_keys = nullptr;
  }

  // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
  // returns a key.
  static quorvel::MinisignPublicKey release_key() {
    auto key = quorvel::parse_minisign_public_key(s_keys->public_key_file("release"));
    EXPECT_TRUE(key.ok());
    return *key;
  }
  static std::string sign(const std::string& comment, bool legacy = false,
                          const std::string& key = "release") {
    return s_keys->sign(key, s_keys->folder() / "quorvel", comment, legacy);
  }
  // A parse error comes back the same way as a failed check, so a caller that must tell the two
  // apart looks at the message. The key is "release" whatever key made the signature.
  static quorvel::Result<void> verify(const std::string& signature_text,
                                      const std::string& data = kPackage) {
    const auto signature = quorvel::parse_minisign_signature(signature_text);
    if (!signature) return signature.error();
    return quorvel::verify_minisign(release_key(), *signature, bytes_of(data));
  }

  // Static because GoogleTest builds a new fixture object for each test, while the keys last for
  // the whole suite.
  static MinisignKeys* s_keys;
};

MinisignKeys* MinisignFiles::s_keys = nullptr;

// One way of signing: `legacy` is what sign() passes on to the tool, and `algorithm` is what the
// parser must then report.
struct Form {
  std::string name;
  bool legacy;
  MinisignAlgorithm algorithm;
};

// GoogleTest finds this through the type's namespace and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const Form& form, std::ostream* out) { *out << form.name; }

// Inherits the static set-up, so this suite makes a folder and keys of its own, apart from those
// of the plain MinisignFiles tests.
class MinisignForms : public MinisignFiles, public testing::WithParamInterface<Form> {};

TEST_P(MinisignForms, AGenuineSignatureVerifies) {
  const std::string text = sign("version:1.0.12 file:quorvel", GetParam().legacy);
  const auto signature = quorvel::parse_minisign_signature(text);
  ASSERT_TRUE(signature.ok()) << signature.error().message;
  EXPECT_EQ(signature->algorithm, GetParam().algorithm);
  EXPECT_EQ(signature->trusted_comment, "version:1.0.12 file:quorvel");
  // The key id reads the way minisign prints it in the public key file.
  const std::string pub = s_keys->public_key_file("release");
  EXPECT_NE(pub.find("minisign public key " + quorvel::key_id_text(signature->key_id)),
            std::string::npos)
      << pub;
  const auto verified = verify(text);
  EXPECT_TRUE(verified.ok()) << verified.error().message;
}

TEST_P(MinisignForms, AnyChangeFailsTheCheck) {
  const std::string genuine = sign("version:1.0.12 file:quorvel", GetParam().legacy);
  const std::vector<std::string> lines = lines_of(genuine);
  // The lines are, in order, the untrusted comment, the file signature, the trusted comment and
  // the global signature. The changes below address them by index, so any other count ends the
  // test here.
  ASSERT_EQ(lines.size(), 4U);

  std::string flipped = kPackage;
  // Byte 12 is the "h" of "echo"; flipping its lowest bit makes it "i", so the package keeps its
  // length and differs by one bit.
  flipped[12] = static_cast<char>(flipped[12] ^ 0x01);
  std::string longer = kPackage;
  longer += "\n";

  // Only the comment changes, so the file signature still matches the package and the failure has
  // to come from the global signature, which covers the comment.
  std::vector<std::string> altered_comment = lines;
  altered_comment[2] = "trusted comment: version:1.0.99 file:quorvel";
  // The trusted comment and global signature of a genuine signature of
  // another file (Ed25519 is deterministic: the same file would give the
  // same file signature, and so a valid pair).
  std::vector<std::string> borrowed_global = lines;
  quorvel_test::write_text_file(s_keys->folder() / "other-file", "another program\n");
  const std::vector<std::string> other = lines_of(s_keys->sign(
      "release", s_keys->folder() / "other-file", "version:1.0.99", GetParam().legacy));
  borrowed_global[2] = other[2];
  borrowed_global[3] = other[3];

  // `error` is a part of the expected message. It shows that the intended check refused the input,
  // not an earlier one that happened to fail.
  struct Tamper {
    const char* what;
    std::string signature;
    std::string data;
    const char* error;
  };
  // The list is built once, before the first pass, so the "other key" signature is made here and
  // `genuine` is unaffected by it. That case keeps the package intact, which leaves the key as the
  // cause.
  for (const Tamper& t : {
           Tamper{"flipped byte", genuine, flipped, "does not match the package"},
           Tamper{"appended byte", genuine, longer, "does not match the package"},
           Tamper{"other key", sign("version:1.0.12", GetParam().legacy, "other"), kPackage,
                  "signed with another key"},
           Tamper{"altered trusted comment", join_lines(altered_comment), kPackage,
                  "trusted comment does not verify"},
           Tamper{"borrowed trusted comment", join_lines(borrowed_global), kPackage,
                  "trusted comment does not verify"},
       }) {
    SCOPED_TRACE(t.what);
    const auto verified = verify(t.signature, t.data);
    ASSERT_FALSE(verified.ok());
    EXPECT_NE(verified.error().message.find(t.error), std::string::npos)
        << verified.error().message;
  }
}

// The flag and the algorithm must agree: true adds -l to the tool's arguments, while false leaves
// the tool's default form, which has to be read as prehashed.
INSTANTIATE_TEST_SUITE_P(Minisign, MinisignForms,
                         testing::Values(Form{"Legacy", true, MinisignAlgorithm::kLegacy},
                                         Form{"Prehashed", false, MinisignAlgorithm::kPrehashed}),
                         quorvel_test::CaseName{});

TEST_F(MinisignFiles, MalformedSignatureFilesDoNotParse) {
  const std::vector<std::string> lines = lines_of(sign("version:1.0.12"));
  // Works on a copy with one line replaced, so each case breaks a single thing in an otherwise
  // genuine file.
  const auto with_line = [&](std::size_t index, const std::string& line) {
    std::vector<std::string> changed = lines;
    changed[index] = line;
    return join_lines(changed);
  };
  // Decoded, the signature line is 74 bytes: a two-letter algorithm, an 8-byte key id and a
  // 64-byte signature. Changing byte 1 spoils the algorithm alone, and the cut to 60 bytes below
  // leaves valid Base64 that is 14 bytes short.
  std::string raw_signature = *quorvel::decode_base64(lines[1]);
  std::string unknown_algorithm = raw_signature;
  unknown_algorithm[1] = 'x';

  // The "!!!=" case keeps the line's length and padding, so only the alphabet is wrong. The last
  // two cases have three and five lines: a missing global signature and text after it are both
  // refused.
  for (const std::string& text : {
           std::string(),
           with_line(1, lines[1].substr(0, lines[1].size() - 4) + "!!!="),  // not Base64
           with_line(1, lines[1] + "A"),                                    // bad padding
           with_line(3, "@@" + lines[3]),
           with_line(1, base64_of(raw_signature.substr(0, 60))),  // too short
           with_line(1, base64_of(unknown_algorithm)),
           with_line(2, "comment: version:1.0.12"),
           with_line(0, "a signature"),
           join_lines({lines[0], lines[1], lines[2]}),
           join_lines({lines[0], lines[1], lines[2], lines[3], "extra"}),
       }) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(quorvel::parse_minisign_signature(text).ok());
  }
  // Windows line ends are only line ends.
  std::string crlf;
  // Verifying, and not just parsing, matters here: a "\r" left on the trusted comment would change
  // the bytes that the global signature covers.
  for (const std::string& line : lines) crlf += line + "\r\n";
  EXPECT_TRUE(verify(crlf).ok());
}

TEST_F(MinisignFiles, ASlashSwappedForAnotherByteFailsTheCheck) {
  // Ed25519 is deterministic: vary the comment until a signature line holds
  // a "/" (each line has one with a probability of about 3 in 4).
  std::vector<std::string> lines;
  std::size_t line = 0;
  std::size_t slash = std::string::npos;
  for (int attempt = 0; attempt < 40 && slash == std::string::npos; ++attempt) {
    lines = lines_of(sign("version:1.0.12 attempt:" + std::to_string(attempt)));
    for (const std::size_t candidate : {std::size_t{1}, std::size_t{3}}) {
      if (slash != std::string::npos) break;
      line = candidate;
      slash = lines[line].find('/');
    }
  }
  ASSERT_NE(slash, std::string::npos) << "no signature line with a slash";
  // The unchanged text has to verify first, or the failures below would prove nothing about the
  // swapped byte.
  ASSERT_TRUE(verify(join_lines(lines)).ok());

  for (const std::string& swap :
       {std::string("\xff"), std::string("\x80"), std::string("\xc3\xa9")}) {
    std::vector<std::string> changed = lines;
    // A two-byte character stands for two slashes, so it takes two when it can.
    const bool two = swap.size() == 2 && changed[line].compare(slash, 2, "//") == 0;
    changed[line].replace(slash, two ? 2 : 1, swap);
    SCOPED_TRACE(changed[line]);
    EXPECT_FALSE(verify(join_lines(changed)).ok());
  }
}

// Both routes must give the same key and id. The setting is the Base64 of the whole key file,
// comment line included: 113 bytes, for example, make 38 groups of four characters, which is 152.
TEST_F(MinisignFiles, PublicKeyFromTheFileOrTheBuildSetting) {
  const auto from_file = quorvel::parse_minisign_public_key(s_keys->public_key_file("release"));
  const auto from_setting =
      quorvel::decode_minisign_public_key_setting(s_keys->public_key_setting("release"));
  ASSERT_TRUE(from_file.ok());
  ASSERT_TRUE(from_setting.ok());
  EXPECT_EQ(from_file->key, from_setting->key);
  EXPECT_EQ(from_file->key_id, from_setting->key_id);
  // The setting is 152 characters for every minisign key.
  EXPECT_EQ(s_keys->public_key_setting("release").size(), 152U);

  const std::vector<std::string> lines = lines_of(s_keys->public_key_file("release"));
  // Decoded, the key line is 42 bytes: a two-letter algorithm, the 8-byte key id and the 32-byte
  // key. Cutting it to 40 loses the end of the key. "ED" in place of "Ed" is a mark that belongs
  // to prehashed signatures, not to keys.
  std::string raw_key = *quorvel::decode_base64(lines[1]);
  std::string other_algorithm = raw_key;
  other_algorithm[1] = 'D';
  struct Bad {
    std::string setting;
    const char* error;
  };
  // The whole message is compared here, not a part of it. An empty setting has its own message, so
  // a build without a key can be told from one with a damaged key.
  for (const Bad& bad : {
           Bad{"", "This build has no update public key"},
           Bad{"not base64!", "Invalid update public key"},
           Bad{base64_of(lines[1]), "Invalid update public key"},  // the key line alone
           Bad{base64_of(join_lines({lines[0], base64_of(raw_key.substr(0, 40))})),
               "Invalid update public key"},
           Bad{base64_of(join_lines({lines[0], base64_of(other_algorithm)})),
               "Invalid update public key"},
       }) {
    SCOPED_TRACE(bad.setting);
    const auto key = quorvel::decode_minisign_public_key_setting(bad.setting);
    ASSERT_FALSE(key.ok());
    EXPECT_EQ(key.error().message, bad.error);
  }
}

// Only the alphabet decodes. Some libsodium builds read every byte from 0x80
// up as "/", which would let a signature's text change and still verify.
TEST(MinisignBase64, DecodesOnlyTheAlphabet) {
  // Each slash stands for 63, six one bits, so four of them fill three bytes with 0xff. That is
  // why high bytes misread as slashes would go unnoticed in the cases below.
  EXPECT_EQ(*quorvel::decode_base64("////"), "\xff\xff\xff");
  EXPECT_EQ(*quorvel::decode_base64("QUJD"), "ABC");
  EXPECT_EQ(*quorvel::decode_base64("QQ=="), "A");
  // The second argument lets spaces, tabs and line ends through, even in the middle of a group of
  // four.
  EXPECT_EQ(*quorvel::decode_base64(" QU\tJD\r\n", true), "ABC");
  struct Case {
    const char* what;
    std::string text;
    bool ignore_whitespace;
  };
  // The NUL case gives its length of 4 explicitly, since a plain literal would end before the NUL
  // and test "QUJ" instead. Allowing whitespace does not extend to a vertical tab or to 0xa0.
  for (const Case& c : {
           Case{"high bytes for slashes", "\xff\xff\xff\xff", false},
           Case{"one high byte among slashes", "///\x80", false},
           Case{"a UTF-8 character for two slashes", "//\xc3\xa9", false},
           Case{"a high byte where whitespace is allowed", "QUJD\xa0", true},
           Case{"whitespace where none is allowed", "QU JD", false},
           Case{"other whitespace", "QU\vJD", true},
           Case{"a NUL byte", std::string("QUJ\0", 4), false},
           Case{"URL-safe alphabet", "__-_", false},
       }) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(quorvel::decode_base64(c.text, c.ignore_whitespace).ok());
  }
}

TEST(MinisignKeyId, ReadsAsMinisignPrintsIt) {
  // From a key minisign printed as "F7A4C1A79752D2D": a little-endian
  // number, printed without its leading zero.
  EXPECT_EQ(quorvel::key_id_text({0x2D, 0x2D, 0x75, 0x79, 0x1A, 0x4C, 0x7A, 0x0F}),
            "F7A4C1A79752D2D");
  // The same reversal with all sixteen digits: the last byte, 0x9E, comes first and 0xA9 comes
  // last.
  EXPECT_EQ(quorvel::key_id_text({0xA9, 0x34, 0x81, 0x8B, 0x18, 0x05, 0x1C, 0x9E}),
            "9E1C05188B8134A9");
  // Dropping leading zeros stops before the last digit, so the text is not empty.
  EXPECT_EQ(quorvel::key_id_text({}), "0");
}

TEST(MinisignTrustedComment, NamesTheVersionInItsOwnToken) {
  struct Case {
    const char* comment;
    const char* version;  // nullptr: an error
  };
  // A token ends at a space or a tab and must begin with the name itself, so "myversion:" and
  // "file:version:" do not count. In "version: 1.0.12" the space ends the token and leaves its
  // value empty. A repeated token is an error even when both values agree.
  for (const Case& c : {
           Case{"version:1.0.12 file:quorvel", "1.0.12"},
           Case{"timestamp:1700000000\tfile:quorvel\tversion:2.0.0-rc.1\thashed", "2.0.0-rc.1"},
           Case{"version:1.0.12", "1.0.12"},
           Case{"timestamp:1700000000\tfile:quorvel\thashed", nullptr},
           Case{"", nullptr},
           Case{"version: 1.0.12", nullptr},
           Case{"version:", nullptr},
           Case{"myversion:1.0.12", nullptr},
           Case{"file:version:1.0.12", nullptr},
           Case{"version:1.0.12 version:1.0.13", nullptr},
           Case{"version:1.0.12 version:1.0.12", nullptr},
       }) {
    SCOPED_TRACE(c.comment);
    const auto version = quorvel::signed_version(c.comment);
    if (c.version == nullptr) {
      // The streamed value is read only when the expectation fails, which is when there is a
      // version to show.
      EXPECT_FALSE(version.ok()) << *version;
    } else {
      ASSERT_TRUE(version.ok()) << version.error().message;
      EXPECT_EQ(*version, c.version);
    }
  }
}

// The token rules are those of the version, here with the name passed in. A hyphen does not end
// the value, so "linux-aarch64-deb" comes back whole.
TEST(MinisignTrustedComment, NamesTheTargetInItsOwnToken) {
  EXPECT_EQ(*quorvel::signed_token("version:1.0.12 target:linux-x86_64", "target"), "linux-x86_64");
  EXPECT_EQ(*quorvel::signed_token("target:linux-aarch64-deb\tversion:1.0.12", "target"),
            "linux-aarch64-deb");
  for (const char* comment : {"version:1.0.12 file:quorvel", "target: linux-x86_64",
                              "target:", "mytarget:linux-x86_64", "target:a target:a"}) {
    SCOPED_TRACE(comment);
    EXPECT_FALSE(quorvel::signed_token(comment, "target").ok());
  }
}

// The signatures in the decodable cases, apart from the garbage, are genuine and match the
// package. What decides those cases is the trusted comment, compared with the offered version and
// with the target "linux-x86_64".
TEST_F(MinisignFiles, UpdatePackagesMustBeSignedForTheOfferedVersionAndTarget) {
  struct Case {
    const char* what;
    std::string signature_base64;
    const char* offered;
    bool require_signed;
    const char* error;  // nullptr: accepted
  };
  const std::string for_12 = base64_of(sign("version:1.0.12 target:linux-x86_64"));
  const std::string for_13 = base64_of(sign("version:1.0.13 target:linux-x86_64"));
  // An empty comment makes minisign write its own, which names neither a version nor a target.
  const std::string unversioned = base64_of(sign(""));
  // Matching is exact: "linux-x86_64-deb" does not pass for "linux-x86_64", nor "1.0.12" for
  // "1.0.12+2". The unversioned signature also lacks a target, yet the version is what the error
  // names, and it is accepted once `require_signed` is false. Bad Base64 and decodable garbage
  // share one message.
  for (const Case& c : {
           Case{"matching version", for_12, "1.0.12", true, nullptr},
           Case{"legacy form", base64_of(sign("version:1.0.12 target:linux-x86_64", true)),
                "1.0.12", true, nullptr},
           Case{"another version", for_13, "1.0.12", true, "signature is for version 1.0.13"},
           Case{"another target", base64_of(sign("version:1.0.12 target:linux-x86_64-deb")),
                "1.0.12", true, "signature is for linux-x86_64-deb, not linux-x86_64"},
           Case{"no target", base64_of(sign("version:1.0.12 file:quorvel")), "1.0.12", true,
                "does not name a target"},
           Case{"build metadata differs", for_12, "1.0.12+2", true, "signature is for version"},
           Case{"no version", unversioned, "1.0.12", true, "does not name a version"},
           Case{"no version, none required", unversioned, "1.0.12", false, nullptr},
           Case{"not Base64", "%%%", "1.0.12", true, "Invalid update signature"},
           Case{"Base64 of garbage", base64_of("garbage\n"), "1.0.12", true,
                "Invalid update signature"},
       }) {
    SCOPED_TRACE(c.what);
    const auto verified =
        quorvel::verify_update_package(release_key(), c.signature_base64, bytes_of(kPackage),
                                       c.offered, "linux-x86_64", c.require_signed);
    if (c.error == nullptr) {
      EXPECT_TRUE(verified.ok()) << verified.error().message;
    } else {
      ASSERT_FALSE(verified.ok());
      EXPECT_NE(verified.error().message.find(c.error), std::string::npos)
          << verified.error().message;
    }
  }
}

}  // namespace

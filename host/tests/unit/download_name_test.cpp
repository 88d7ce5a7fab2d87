/*
 * Checks the two steps that turn a requested download name into a file name. download_base_name()
 * reduces the request to a last path component without control characters or leading dots, within
 * a byte limit, or gives nothing. free_download_name() then adds a number when that name is
 * already taken, asking a callback which names exist, so no files are touched here.
 */
#include "download_name.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "case_name.hpp"

namespace {

using quorvel::download_base_name;
using quorvel::kMaxDownloadNameBytes;

// An empty optional in the last field means that no usable name is left.
struct NameCase {
  const char* name;
  std::string requested;
  std::optional<std::string> saved;
};

class DownloadBaseName : public testing::TestWithParam<NameCase> {};

TEST_P(DownloadBaseName, KeepsOnlyASafeBaseName) {
  EXPECT_EQ(download_base_name(GetParam().requested), GetParam().saved);
}

// Longer than the limit, so both rows that use it have to be cut.
const std::string k300(300, 'a');

// Both slashes and backslashes separate folders, and only the part after the last one counts, so
// "legendas/" leaves nothing. Control characters are dropped and the rest joined, while invalid
// UTF-8 refuses the whole name. A long name is cut before its extension: the limit less 4 letters,
// plus ".pdf", fills the limit exactly.
INSTANTIATE_TEST_SUITE_P(
    Names, DownloadBaseName,
    testing::Values(NameCase{"plain", "mapa-da-aula.svg", "mapa-da-aula.svg"},
                    NameCase{"unicode_kept", "Função — aula 3 🎓.pdf", "Função — aula 3 🎓.pdf"},
                    NameCase{"parent_dirs", "../../.ssh/authorized_keys", "authorized_keys"},
                    NameCase{"absolute_path", "/etc/passwd", "passwd"},
                    NameCase{"backslashes", "..\\..\\boot.ini", "boot.ini"},
                    NameCase{"trailing_slash", "legendas/", std::nullopt},
                    NameCase{"leading_dot", ".bashrc", "bashrc"},
                    NameCase{"leading_dots_and_spaces", " .. .profile ", "profile"},
                    NameCase{"nul_inside", std::string("nota\0.pdf", 9), "nota.pdf"},
                    NameCase{"control_characters", "linha\nnova\t.txt", "linhanova.txt"},
                    NameCase{"empty", "", std::nullopt}, NameCase{"only_dots", "...", std::nullopt},
                    NameCase{"dot_dot_slash", "../", std::nullopt},
                    NameCase{"only_spaces", "   ", std::nullopt},
                    NameCase{"invalid_utf8", "nota\xff.pdf", std::nullopt},
                    NameCase{"long_keeps_extension", k300 + ".pdf",
                             std::string(kMaxDownloadNameBytes - 4, 'a') + ".pdf"},
                    NameCase{"long_without_extension", k300,
                             std::string(kMaxDownloadNameBytes, 'a')}),
    quorvel_test::CaseName{});

TEST(DownloadBaseName, CutsALongNameOnACharacterBoundary) {
  // 'ç' is two bytes: 150 of them cannot be cut to an odd count of bytes.
  std::string long_name;
  // Makes 300 bytes, and the extension adds 4 more, so the name has to be cut.
  for (int i = 0; i < 150; ++i) long_name += "ç";
  const std::optional<std::string> saved = download_base_name(long_name + ".srt");
  ASSERT_TRUE(saved.has_value());
  // Not an exact size, since a byte may stay unused when the next character would not fit whole.
  EXPECT_LE(saved->size(), kMaxDownloadNameBytes);
  EXPECT_TRUE(saved->ends_with("ç.srt")) << *saved;
  // What is left is still a valid name: running the rule again keeps it.
  EXPECT_EQ(download_base_name(*saved), saved);
}

// The existing names stand in for a folder, and an empty result means that every allowed name was
// taken.
struct FreeCase {
  const char* name;
  std::string wanted;
  std::set<std::string> existing;
  std::optional<std::string> chosen;
};

class FreeDownloadName : public testing::TestWithParam<FreeCase> {};

TEST_P(FreeDownloadName, NeverReplacesAnExistingFile) {
  const auto& c = GetParam();
  const auto taken = [&](const std::string& candidate) { return c.existing.contains(candidate); };
  // The limit of 4 covers the plain name and the numbers 2 to 4, which is why the row with those
  // four names taken expects nothing.
  EXPECT_EQ(quorvel::free_download_name(c.wanted, taken, 4), c.chosen);
}

// Numbering starts at 2 and takes the first free number, so a gap is filled before going higher.
// The number goes before the last extension only, giving "aula.tar (2).gz", or at the end when
// there is none.
INSTANTIATE_TEST_SUITE_P(
    Names, FreeDownloadName,
    testing::Values(
        FreeCase{"free", "nome.pdf", {}, "nome.pdf"},
        FreeCase{"second", "nome.pdf", {"nome.pdf"}, "nome (2).pdf"},
        FreeCase{"third", "nome.pdf", {"nome.pdf", "nome (2).pdf"}, "nome (3).pdf"},
        FreeCase{"gap_reused", "nome.pdf", {"nome.pdf", "nome (3).pdf"}, "nome (2).pdf"},
        FreeCase{"no_extension", "LEIAME", {"LEIAME"}, "LEIAME (2)"},
        FreeCase{"last_extension_only", "aula.tar.gz", {"aula.tar.gz"}, "aula.tar (2).gz"},
        FreeCase{"all_taken",
                 "nome.pdf",
                 {"nome.pdf", "nome (2).pdf", "nome (3).pdf", "nome (4).pdf"},
                 std::nullopt}),
    quorvel_test::CaseName{});

}  // namespace

// Checks the generator's output end to end: the fixture table below was made
// at build time by quorvel-asset-gen from tests/fixtures/site.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "quorvel_fixture_assets.hpp"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line endings as they are, which the byte comparison needs. A file that can't
// be opened reads as an empty string.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(GeneratedAssetTable, HoldsEveryFileExceptSourceMapsSortedByPath) {
  const fs::path root = QUORVEL_FIXTURE_SITE;
  std::set<std::string> expected;
  // Without a source map in the fixture, the check that maps are left out would pass without
  // testing anything.
  bool saw_map = false;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    if (entry.path().extension() == ".map") {
      saw_map = true;
      continue;
    }
    // Turns a file on disk into its table path: docs/a.html below the root becomes "/docs/a.html",
    // with forward slashes on every platform.
    expected.insert("/" + entry.path().lexically_relative(root).generic_string());
  }
  ASSERT_TRUE(saw_map) << "the fixture should contain a source map to leave out";

  const auto table = quorvel_test::fixture_assets();
  std::set<std::string> actual;
  for (const auto& entry : table.entries()) actual.emplace(entry.path);
  EXPECT_EQ(actual, expected);
  EXPECT_TRUE(std::is_sorted(table.entries().begin(), table.entries().end(),
                             [](const auto& a, const auto& b) { return a.path < b.path; }));
  EXPECT_NE(table.find("/index.html"), nullptr);
  EXPECT_EQ(table.find("/harness.js.map"), nullptr);
}

TEST(GeneratedAssetTable, EntriesDecompressToTheOriginalBytes) {
  const auto table = quorvel_test::fixture_assets();
  for (const auto& entry : table.entries()) {
    const auto content = table.decompress(entry);
    ASSERT_TRUE(content.ok()) << entry.path;
    // The leading slash has to go first: joining a directory with "/index.html" would drop the
    // directory and give "/index.html" alone.
    EXPECT_EQ(*content,
              read_file(fs::path(QUORVEL_FIXTURE_SITE) / std::string(entry.path.substr(1))))
        << entry.path;
    // The recorded size is that of the decompressed content, not of the stored bytes.
    EXPECT_EQ(content->size(), entry.size);
  }
}

}  // namespace

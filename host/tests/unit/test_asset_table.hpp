#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "asset_table.hpp"

namespace quorvel_test {

// A small asset table built in memory for a test: the given files,
// Brotli-compressed like the generator does it.
class TestAssetTable {
 public:
  using Files = std::vector<std::pair<std::string, std::string>>;  // {path, content}
  explicit TestAssetTable(Files files);

  quorvel::AssetTable table() const;
  // Damages the compressed bytes of one entry.
  void corrupt(const std::string& path);

 private:
  std::deque<std::string> m_paths;  // stable storage for the entries' views
  std::string m_blob;
  std::vector<quorvel::AssetEntry> m_entries;
};

}  // namespace quorvel_test

#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "result.hpp"

namespace quorvel {

// One file of the embedded interface. The bytes live in the table's blob at
// [offset, offset + compressed_size), Brotli-compressed.
struct AssetEntry {
  std::string_view path;  // with a leading "/"
  std::size_t offset;
  std::size_t compressed_size;
  std::size_t size;  // uncompressed
};

// A read-only view of a generated table; entries are sorted by path.
class AssetTable {
 public:
  AssetTable() = default;
  AssetTable(std::span<const AssetEntry> entries, const unsigned char* blob)
      : m_entries(entries), m_blob(blob) {}

  const AssetEntry* find(std::string_view path) const;
  std::span<const AssetEntry> entries() const { return m_entries; }
  std::span<const unsigned char> compressed_bytes(const AssetEntry& entry) const {
    return {m_blob + entry.offset, entry.compressed_size};
  }
  Result<std::string> decompress(const AssetEntry& entry) const;

 private:
  std::span<const AssetEntry> m_entries;
  const unsigned char* m_blob = nullptr;
};

}  // namespace quorvel

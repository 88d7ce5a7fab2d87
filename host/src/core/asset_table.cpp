/*
 * Finds embedded files by path and unpacks them into strings of the size recorded in their entry.
 */
#include "asset_table.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <cstdint>

namespace quorvel {

const AssetEntry* AssetTable::find(std::string_view path) const {
  // A binary search: entries out of path order could be missed.
  const auto it = std::lower_bound(
      m_entries.begin(), m_entries.end(), path,
      [](const AssetEntry& entry, std::string_view wanted) { return entry.path < wanted; });
  if (it == m_entries.end() || it->path != path) return nullptr;
  return &*it;
}

Result<std::string> AssetTable::decompress(const AssetEntry& entry) const {
  std::string out(entry.size, '\0');
  std::size_t decoded = out.size();
  const auto bytes = compressed_bytes(entry);
  const BrotliDecoderResult status = BrotliDecoderDecompress(
      bytes.size(), bytes.data(), &decoded, reinterpret_cast<std::uint8_t*>(out.data()));
  // `decoded` goes in as the buffer's capacity and comes back as the bytes written, so a result
  // shorter than entry.size also counts as corrupt.
  if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded != entry.size) {
    return Error{"Corrupt asset " + std::string(entry.path)};
  }
  return out;
}

}  // namespace quorvel

/*
 * Builds an asset table in memory by compressing each file and appending it to one blob, with an
 * entry recording where each piece lies.
 */
#include "test_asset_table.hpp"

#include <brotli/encode.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace quorvel_test {

TestAssetTable::TestAssetTable(Files files) {
  std::sort(files.begin(), files.end());
  for (const auto& [path, content] : files) {
    std::string compressed(BrotliEncoderMaxCompressedSize(content.size()) + 16, '\0');
    // Holds the buffer's capacity going in and the compressed length coming out.
    std::size_t size = compressed.size();
    if (BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                              content.size(), reinterpret_cast<const std::uint8_t*>(content.data()),
                              &size, reinterpret_cast<std::uint8_t*>(compressed.data())) == 0) {
      throw std::runtime_error("compression failed");
    }
    compressed.resize(size);
    m_paths.push_back(path);
    // The offset is the blob's length before this piece is appended, so the entry must be added
    // first.
    m_entries.push_back({m_paths.back(), m_blob.size(), size, content.size()});
    m_blob += compressed;
  }
}

// The returned table points into this object's blob, so this object must outlive it.
quorvel::AssetTable TestAssetTable::table() const {
  return {m_entries, reinterpret_cast<const unsigned char*>(m_blob.data())};
}

void TestAssetTable::corrupt(const std::string& path) {
  for (const auto& entry : m_entries) {
    if (entry.path != path) continue;
    // XOR with a non-zero constant changes every byte but no length; a second call would restore
    // the data.
    for (std::size_t i = 0; i < entry.compressed_size; ++i) m_blob[entry.offset + i] ^= 0x5A;
  }
}

}  // namespace quorvel_test

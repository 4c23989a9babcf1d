// The page's assets, packed into the executable brotli-compressed, and the
// mapping from request paths to them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parlavista::host {

struct PackedAsset {
  std::string_view key;     // absolute request path, e.g. "/index.html"
  std::string_view packed;  // brotli stream
  std::size_t size;         // decompressed size
};

// Immutable after construction; safe to read from any thread.
class PackedAssetTable {
 public:
  explicit PackedAssetTable(std::vector<PackedAsset> assets);

  const PackedAsset* find(std::string_view key) const;
  const std::vector<PackedAsset>& assets() const { return assets_; }

  // The decompressed bytes of `key`, or nothing when the table has no such key.
  // Throws std::runtime_error when the packed stream is corrupt.
  std::optional<std::string> read(std::string_view key) const;

 private:
  std::vector<PackedAsset> assets_;  // sorted by key
};

// The table linked into this program (generated at build time).
const PackedAssetTable& packedAssets();

// Maps a request path to the key of the asset that answers it: drops one
// trailing "/", percent-decodes, then tries the path, the path + ".html", the
// path + "/index.html" and finally "/index.html". Every unknown path is thus
// answered with the page markup. Nothing only when "/index.html" is missing too.
std::optional<std::string> resolveAsset(const PackedAssetTable& table, std::string_view requestPath);

// Decodes %XX sequences; malformed sequences are kept as written.
std::string percentDecode(std::string_view text);

// "text/html; charset=utf-8" for ".html", and so on; by the key's extension.
std::string_view contentTypeFor(std::string_view key);

// Decompresses a stream of exactly `size` bytes into `out`; false when corrupt.
bool decompressBrotli(std::string_view packed, char* out, std::size_t size);

}  // namespace parlavista::host

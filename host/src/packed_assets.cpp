/*
 * Looks up brotli-packed assets by key, unpacks them on demand and turns request paths into keys.
 * The table sorts its entries once, and each lookup is a binary search over that order.
 * `resolveAsset` decodes a path and probes the table with candidate keys; the key it gives can
 * then be passed to `read` for the bytes and to `contentTypeFor` for the type.
 */
#include "packed_assets.h"
#include "host_error.h"

#include <brotli/decode.h>

#include <algorithm>
#include <stdexcept>

namespace parlavista::host {

PackedAssetTable::PackedAssetTable(std::vector<PackedAsset> assets) : assets_(std::move(assets)) {
  // `find` relies on this order, so its comparison has to stay the same as this one.
  std::sort(assets_.begin(), assets_.end(), [](const PackedAsset& a, const PackedAsset& b) { return a.key < b.key; });
}

const PackedAsset* PackedAssetTable::find(std::string_view key) const {
  auto it = std::lower_bound(assets_.begin(), assets_.end(), key,
                             [](const PackedAsset& a, std::string_view k) { return a.key < k; });
  return it != assets_.end() && it->key == key ? &*it : nullptr;
}

std::optional<std::string> PackedAssetTable::read(std::string_view key) const {
  const PackedAsset* asset = find(key);
  if (!asset) return std::nullopt;
  std::string out(asset->size, '\0');
  if (!decompressBrotli(asset->packed, out.data(), out.size()))
    throw HostError(HostErrorCode::MissingAsset, "corrupt packed asset");
  return out;
}

bool decompressBrotli(std::string_view packed, char* out, std::size_t size) {
  // Brotli reads this as the room in `out` and overwrites it with the bytes produced. Comparing it
  // with `size` afterwards also refuses a stream that unpacks to less than expected.
  std::size_t written = size;
  const auto result = BrotliDecoderDecompress(packed.size(), reinterpret_cast<const uint8_t*>(packed.data()), &written,
                                              reinterpret_cast<uint8_t*>(out));
  return result == BROTLI_DECODER_RESULT_SUCCESS && written == size;
}

namespace {
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Two characters must follow the '%', so a trailing "%4" is copied as it stands. "%2F" gives 2
    // * 16 + 15 = 47, which is '/'.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

std::optional<std::string> resolveAsset(const PackedAssetTable& table, std::string_view requestPath) {
  if (requestPath.ends_with('/')) requestPath.remove_suffix(1);
  std::string path = percentDecode(requestPath);
  // The leading "/" is cut here and put back below. "/guide/" becomes "guide" and tries "/guide",
  // "/guide.html" and "/guide/index.html"; "/" is empty by now and becomes "index.html".
  path = path.empty() ? "index.html" : path.substr(1);

  for (const std::string& key : {"/" + path, "/" + path + ".html", "/" + path + "/index.html"})
    if (table.find(key)) return key;
  if (table.find("/index.html")) return std::string("/index.html");
  return std::nullopt;
}

std::string_view contentTypeFor(std::string_view key) {
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".wasm", "application/wasm"},
      {".txt", "text/plain; charset=utf-8"},
  };
  // The dot is part of the comparison, so ".mjs" does not match ".js" and the order of the entries
  // does not matter.
  for (const auto& [extension, type] : kTypes)
    if (key.ends_with(extension)) return type;
  return "application/octet-stream";
}

}  // namespace parlavista::host

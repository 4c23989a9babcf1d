// Resolving any request path against a table shaped like the packed one.
#include "packed_assets.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using parlavista::host::PackedAsset;
  static const parlavista::host::PackedAssetTable table(std::vector<PackedAsset>{
      {"/index.html", {}, 0},
      {"/icon.png", {}, 0},
      {"/assets/index.js", {}, 0},
      {"/assets/index.css", {}, 0},
      {"/assets/community-dictionary.json", {}, 0},
      {"/assets/dofus_official_encyclopedia.json", {}, 0},
      {"/docs/index.html", {}, 0},
      {"/a b.txt", {}, 0},
  });
  const std::string_view path(reinterpret_cast<const char*>(data), size);
  if (auto key = parlavista::host::resolveAsset(table, path)) {
    if (!table.find(*key)) __builtin_trap();  // a resolved key is always in the table
  }
  (void)parlavista::host::percentDecode(path);
  return 0;
}

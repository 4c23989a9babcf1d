// The lexicon's datasets as the host holds them: in the packed asset table.
#pragma once

#include "packed_assets.h"
#include "parlavista/lexicon.h"

namespace parlavista::host {

class PackedDatasetSource : public DatasetSource {
 public:
  explicit PackedDatasetSource(const PackedAssetTable& table) : table_(table) {}
  DatasetText read(Which which) const override;
  std::string describe(Which which) const override;

 private:
  static std::string key(Which which);
  const PackedAssetTable& table_;
};

}  // namespace parlavista::host

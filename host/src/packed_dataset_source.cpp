#include "packed_dataset_source.h"

namespace parlavista::host {

std::string PackedDatasetSource::key(Which which) {
  return "/assets/" + std::string(which == Which::Community ? kCommunityDatasetName : kOfficialDatasetName);
}

DatasetText PackedDatasetSource::read(Which which) const {
  const PackedAsset* asset = table_.find(key(which));
  if (!asset) return nullptr;
  // Decompressed straight into the reader's buffer; a corrupt stream reads as not available.
  auto buffer = std::make_shared<DatasetBuffer>(asset->size);
  if (!decompressBrotli(asset->packed, buffer->data(), asset->size)) return nullptr;
  return buffer;
}

std::string PackedDatasetSource::describe(Which which) const { return key(which) + " (packed)"; }

}  // namespace parlavista::host

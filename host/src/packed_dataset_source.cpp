#include "packed_dataset_source.h"

namespace parlavista::host {

std::string PackedDatasetSource::key(Which which) {
  return "/assets/" + std::string(which == Which::Community ? kCommunityDatasetName : kOfficialDatasetName);
}

DatasetText PackedDatasetSource::read(Which which) const {
  try {
    // Decompressed with the padding the dataset reader wants, so it reads in place.
    if (auto text = table_.read(key(which), kDatasetPadding))
      return std::make_shared<const std::string>(std::move(*text));
  } catch (const std::exception&) {
    // a corrupt packed stream reads as not available
  }
  return nullptr;
}

std::string PackedDatasetSource::describe(Which which) const { return key(which) + " (packed)"; }

}  // namespace parlavista::host

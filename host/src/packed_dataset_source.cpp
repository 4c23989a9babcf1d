#include "packed_dataset_source.h"

namespace parlavista::host {

std::string PackedDatasetSource::key(Which which) {
  return "/assets/" + std::string(which == Which::Community ? kCommunityDatasetName : kOfficialDatasetName);
}

std::optional<std::string> PackedDatasetSource::read(Which which) const {
  try {
    return table_.read(key(which));
  } catch (const std::exception&) {
    return std::nullopt;  // a corrupt packed stream reads as not available
  }
}

std::string PackedDatasetSource::describe(Which which) const { return key(which) + " (packed)"; }

}  // namespace parlavista::host

// Reading a lexicon dataset: one JSON object whose `entries` member is the
// list of entries; entries refer to their strings in the dataset's text.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "parlavista/lexicon_entry.h"
#include "parlavista/lexicon_error.h"

namespace parlavista {

// A top-level dataset member kept as compact JSON.
struct JsonMember {
  std::string name;
  std::string json;
};

// A dataset as read from its JSON text.
struct Dataset {
  // The `entries` member; an absent member gives an empty list.
  EntryList entries;
  // Every other top-level member as compact JSON, in order.
  std::vector<JsonMember> members;
};

// Bounds of a dataset, far above the shipped ones (5.7 MB, about 19,000
// entries of a dozen members): a dataset beyond them is refused as a whole.
inline constexpr std::size_t kMaxDatasetBytes = std::size_t{64} << 20;
inline constexpr std::size_t kMaxDatasetEntries = 1'000'000;
// Members of the dataset object, and of each entry.
inline constexpr std::size_t kMaxDatasetMembers = 100'000;

// Parses a whole dataset (one JSON object, optionally after a UTF-8 byte order
// mark). Throws LexiconError when the text is not JSON, is not an object, its
// `entries` is not a list of objects, or it exceeds the bounds above.
Dataset parseDataset(std::string_view json);
// Parses only the `entries` member (the other members are checked, not kept).
EntryList parseDatasetEntries(std::string_view json);
// The entries a merge can take from a supplementary dataset: those with a
// non-empty French form, in order. The others are read and checked, then
// dropped at once, so memory follows the entries kept.
EntryList parseMergeCandidates(std::string_view json);

// A dataset's text with room after it for the JSON reader, shared so that
// entries can refer to their strings in place.
class DatasetBuffer {
 public:
  static constexpr std::size_t kPadding = 64;
  // An uninitialised buffer for `size` bytes of text (plus the room).
  explicit DatasetBuffer(std::size_t size);
  ~DatasetBuffer();
  DatasetBuffer(const DatasetBuffer&) = delete;
  DatasetBuffer& operator=(const DatasetBuffer&) = delete;
  char* data() { return data_; }
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::string_view text() const { return std::string_view(data_, size_); }

 private:
  char* data_;
  std::size_t size_;
};
using DatasetText = std::shared_ptr<const DatasetBuffer>;
DatasetText makeDatasetText(std::string_view text);
Dataset parseDataset(const DatasetText& json);
EntryList parseDatasetEntries(const DatasetText& json);
EntryList parseMergeCandidates(const DatasetText& json);

}  // namespace parlavista

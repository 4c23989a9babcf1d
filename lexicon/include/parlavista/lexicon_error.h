// The lexicon's one error type: a dataset that cannot be used, or a lexicon
// beyond what the search index can hold. The loader turns any of these into
// the fallback lexicon and a warning naming the file and the reason. Term
// table data that does not read (BadTableData) is a fault of the program
// itself, found by its tests.
#pragma once

#include <string>
#include <string_view>

#include "parlavista/error.h"

namespace parlavista {

enum class LexiconErrorCode {
  NotJson,         // the text is not JSON
  BadShape,        // JSON, but not a dataset object with a list of entry objects
  TooLarge,        // beyond a size, entry or member bound
  NotRegularFile,  // a folder, pipe or device named like a dataset
  Unreadable,      // the file could not be read to its end
  NoDataset,       // no dataset and no other source of entries
  BadTableData,    // the built-in term table data does not read
};

// "not-json", "bad-shape", "too-large", "not-regular-file", "unreadable",
// "no-dataset", "bad-table-data".
std::string_view lexiconErrorCodeName(LexiconErrorCode code) noexcept;

using LexiconError = LayerError<LexiconErrorCode, lexiconErrorCodeName>;

}  // namespace parlavista

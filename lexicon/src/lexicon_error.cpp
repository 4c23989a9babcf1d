/*
 * Maps each lexicon failure code to a fixed lower-case name, with no state or allocation.
 */
#include "parlavista/lexicon_error.h"

namespace parlavista {

std::string_view lexiconErrorCodeName(LexiconErrorCode code) noexcept {
  switch (code) {
    case LexiconErrorCode::NotJson: return "not-json";
    case LexiconErrorCode::BadShape: return "bad-shape";
    case LexiconErrorCode::TooLarge: return "too-large";
    case LexiconErrorCode::NotRegularFile: return "not-regular-file";
    case LexiconErrorCode::Unreadable: return "unreadable";
    case LexiconErrorCode::NoDataset: return "no-dataset";
    case LexiconErrorCode::BadTableData: return "bad-table-data";
  }
  // Reached only by a value outside the listed enumerators, such as a cast integer.
  return "unknown";
}

}  // namespace parlavista

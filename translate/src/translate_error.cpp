/*
 * Maps an error code to a fixed hyphenated name, with "unknown" for a value outside the three
 * cases.
 */
#include "parlavista/translate_error.h"

namespace parlavista {

std::string_view translateErrorCodeName(TranslateErrorCode code) noexcept {
  switch (code) {
    case TranslateErrorCode::UnknownLanguage: return "unknown-language";
    case TranslateErrorCode::BadText: return "bad-text";
    case TranslateErrorCode::MissingData: return "missing-data";
  }
  return "unknown";
}

}  // namespace parlavista

// The translation layer's one error type: a request it cannot take (an
// unknown language setting, text that cannot be sent) or data of its own that
// is missing from the build. Errors of the engine and the lexicon below pass
// through as their own types; all of them derive from Error.
#pragma once

#include <string>
#include <string_view>

#include "parlavista/error.h"

namespace parlavista {

enum class TranslateErrorCode {
  UnknownLanguage,  // a source setting outside auto, fr, en, es, pt
  BadText,          // text that is not well-formed UTF-8 where it must be sent as is
  MissingData,      // an embedded data file of this layer that is not there
};

// "unknown-language", "bad-text", "missing-data".
std::string_view translateErrorCodeName(TranslateErrorCode code) noexcept;

using TranslateError = LayerError<TranslateErrorCode, translateErrorCodeName>;

}  // namespace parlavista

// The function table's one error type: a call it cannot take (parameters
// missing, mistyped or out of range, a function it does not have). Errors of
// the layers below pass through as their own types; all derive from Error.
#pragma once

#include <string>
#include <string_view>

#include "parlavista/error.h"

namespace parlavista {

enum class FunctionErrorCode {
  BadParameters,    // a call's parameters are missing, mistyped or out of range
  UnknownFunction,  // a name the table does not hold
  Rejected,         // a function that answers later gave an error instead of a result
};

// "bad-parameters", "unknown-function", "rejected".
std::string_view functionErrorCodeName(FunctionErrorCode code) noexcept;

using FunctionError = LayerError<FunctionErrorCode, functionErrorCodeName>;

}  // namespace parlavista

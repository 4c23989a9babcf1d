/*
 * Turns an error code into its fixed text name; a value without a case falls through to "unknown".
 */
#include "parlavista/function_error.h"

namespace parlavista {

std::string_view functionErrorCodeName(FunctionErrorCode code) noexcept {
  switch (code) {
    case FunctionErrorCode::BadParameters: return "bad-parameters";
    case FunctionErrorCode::UnknownFunction: return "unknown-function";
    case FunctionErrorCode::Rejected: return "rejected";
  }
  return "unknown";
}

}  // namespace parlavista

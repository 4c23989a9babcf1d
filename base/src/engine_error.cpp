/*
 * Maps each error code to the fixed text that EngineError, which takes this function as a template
 * argument, returns from codeName().
 */
#include <parlavista/engine_error.h>

namespace parlavista {

std::string_view engineErrorCodeName(EngineErrorCode code) noexcept {
  switch (code) {
    case EngineErrorCode::RegexSyntax: return "regex-syntax";
    case EngineErrorCode::BadRuleData: return "bad-rule-data";
    case EngineErrorCode::BadPhraseData: return "bad-phrase-data";
    case EngineErrorCode::MissingData: return "missing-data";
    case EngineErrorCode::UnknownLanguage: return "unknown-language";
    case EngineErrorCode::MalformedText: return "malformed-text";
    case EngineErrorCode::NetworkUnavailable: return "network-unavailable";
    case EngineErrorCode::BadEndpoint: return "bad-endpoint";
  }
  // Reached only by a value outside the enumerators, since the switch has no default.
  return "unknown";
}

}  // namespace parlavista

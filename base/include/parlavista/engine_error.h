// The engine's one error type: a code that says what went wrong and a message
// for people. Everything the engine throws for bad input or bad data is an
// EngineError (the regex layer's rx::CompileError is one, with code
// RegexSyntax), so a caller that must not fail catches this one type.
#pragma once

#include <string>
#include <string_view>

#include "parlavista/error.h"

namespace parlavista {

enum class EngineErrorCode {
  RegexSyntax,         // a pattern the regex layer cannot compile
  BadRuleData,         // a rule file row that cannot be read
  BadPhraseData,       // a phrase table row that cannot be read
  MissingData,         // an embedded data file that is not there
  UnknownLanguage,     // a language code outside fr, en, es, pt (and "auto" where allowed)
  MalformedText,       // text to send that is not well-formed UTF-8
  NetworkUnavailable,  // the network library cannot be set up
  BadEndpoint,         // a machine-translation endpoint address the client cannot use
};

// "regex-syntax", "bad-rule-data", "bad-phrase-data", "missing-data", "unknown-language",
// "malformed-text", "network-unavailable", "bad-endpoint".
std::string_view engineErrorCodeName(EngineErrorCode code) noexcept;

using EngineError = LayerError<EngineErrorCode, engineErrorCodeName>;

}  // namespace parlavista

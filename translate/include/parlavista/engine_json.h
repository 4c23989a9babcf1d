// The JSON shapes of the engine's results: written once here and used by both
// parlavista-cli and the host bridge, so the two give the same bytes.
#pragma once

#include <parlavista/language.h>
#include <parlavista/mt_client.h>
#include <parlavista/normalize.h>

#include <optional>
#include <string>

namespace parlavista {

// {"normalized":...,"detectedLanguage":...}
std::string toJson(const NormalizationResult& result);
// {"text":...,"effectiveTarget":...}, or null when the endpoint gave nothing.
std::string toJson(const std::optional<MtResult>& result);
// The same for a request's outcome: a failure is null, whatever its reason.
inline std::string toJson(const MtOutcome& outcome) { return toJson(static_cast<std::optional<MtResult>>(outcome)); }
// "fr", "en", "es" or "pt".
std::string toJson(LanguageCode code);

}  // namespace parlavista

// Language codes shared by every part of the engine.
#pragma once

#include <optional>
#include <string_view>

namespace parlavista {

// "fr", "en", "es" or "pt". A source setting may also be "auto" (kept as a
// string where it occurs; see parseSourceLanguage).
enum class LanguageCode { fr, en, es, pt };

constexpr std::string_view languageName(LanguageCode code) {
  switch (code) {
    case LanguageCode::fr: return "fr";
    case LanguageCode::en: return "en";
    case LanguageCode::es: return "es";
    case LanguageCode::pt: return "pt";
  }
  return "fr";
}

constexpr std::optional<LanguageCode> parseLanguageCode(std::string_view name) {
  if (name == "fr") return LanguageCode::fr;
  if (name == "en") return LanguageCode::en;
  if (name == "es") return LanguageCode::es;
  if (name == "pt") return LanguageCode::pt;
  return std::nullopt;
}

}  // namespace parlavista

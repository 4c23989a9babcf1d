// Language codes shared by every part of the engine.
#pragma once

#include <optional>
#include <string_view>

namespace parlavista {

// "fr", "en", "es" or "pt".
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

// A source setting: a language, or "auto" (the language of each text is
// detected). Parsed once where text comes in (the bridge, the command line)
// and passed on as this type.
class SourceLanguage {
 public:
  constexpr SourceLanguage(LanguageCode code) : code_(code) {}  // NOLINT: a language is a source setting
  static constexpr SourceLanguage automatic() { return SourceLanguage(); }

  constexpr bool isAuto() const { return !code_.has_value(); }
  // The language; nothing for "auto".
  constexpr std::optional<LanguageCode> code() const { return code_; }
  // "auto", "fr", "en", "es" or "pt".
  constexpr std::string_view name() const { return code_ ? languageName(*code_) : std::string_view("auto"); }

  constexpr bool operator==(const SourceLanguage&) const = default;
  constexpr bool operator==(LanguageCode code) const { return code_ == code; }

 private:
  constexpr SourceLanguage() = default;
  std::optional<LanguageCode> code_;
};

// "auto" or a language code; nothing for any other text.
constexpr std::optional<SourceLanguage> parseSourceLanguage(std::string_view name) {
  if (name == "auto") return SourceLanguage::automatic();
  if (auto code = parseLanguageCode(name)) return SourceLanguage(*code);
  return std::nullopt;
}

}  // namespace parlavista

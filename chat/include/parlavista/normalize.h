// Chat normalization and source-language detection.
//
// Game chat is full of SMS forms, abbreviations, phonetic spellings and player
// slang. Before lexicon matching, phrase patterns or machine translation see a
// line, it is rewritten into the standard written form of its language by the
// ordered rule tables in chat/rules/*-chat.rules. When the user leaves the
// source language on "auto", the language is guessed by a score over accents
// and weighted word lists.
//
// Every function here is pure: it reads only its arguments and rule tables that
// are compiled once on first use and never modified, so it may be called from
// any thread.
#pragma once

#include <parlavista/engine_error.h>
#include <parlavista/language.h>

#include <string>
#include <string_view>

namespace parlavista {

struct NormalizationResult {
  std::string normalized;         // the normalizer's output
  LanguageCode detectedLanguage;  // the language whose normalizer ran
};

// The guessed language of a chat line; never "auto". An empty or blank text,
// or one without any signal, is French; ties go to the earlier of fr, en, es, pt.
LanguageCode detectSourceLanguage(std::string_view text);
LanguageCode detectSourceLanguage(std::u16string_view text);

// Runs the normalizer of `language`; "auto" is resolved by
// detectSourceLanguage.
NormalizationResult normalizeChat(std::string_view text, SourceLanguage language);

// Runs the normalizer of `language` over the text: French, English, or the
// Iberian rows with "es" or "pt". Every caller that has settled the language
// goes through this dispatch.
std::u16string normalizeChat(std::u16string text, LanguageCode language);

// English chat normalization (english-chat.rules).
std::string normalizeEnglishChat(std::string_view text);
std::u16string normalizeEnglishChat(std::u16string_view text);

// French chat normalization (french-chat.rules).
std::string normalizeFrenchChat(std::string_view text);
std::u16string normalizeFrenchChat(std::u16string_view text);

// Spanish ("es") or Portuguese ("pt") chat normalization: the shared row, then
// that language's rows. With any other code only the shared row runs.
std::string normalizeIberianChat(std::string_view text, std::string_view language);
std::u16string normalizeIberianChat(std::u16string_view text, std::string_view language);

}  // namespace parlavista

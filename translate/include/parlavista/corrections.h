// Corrections applied to machine-translated text: typical errors of the
// endpoint on game chat, fixed by ordered rule chains (translate/rules/).
#pragma once

#include <parlavista/language.h>
#include <parlavista/rules.h>

#include <string>
#include <string_view>

namespace parlavista {

// English article clean-up (english-articles.rules): French articles left in
// front of a capitalised word ("un Bouftou" -> "a Bouftou", "le Comte" -> "the
// Comte"), "a" before a vowel or before AP or MP ("a AP" -> "an AP"), runs of
// white space collapsed to one space.
std::u16string fixEnglishArticles(std::u16string text);
std::string fixEnglishArticles(std::string_view utf8);
const RuleTable& englishArticleRules();

// The correction chain of a result language (result-corrections-<lang>.rules);
// for English the article clean-up runs first.
std::u16string correctTranslation(std::u16string text, LanguageCode language);
std::string correctTranslation(std::string_view utf8, LanguageCode language);
const RuleTable& resultCorrectionRules(LanguageCode language);

}  // namespace parlavista

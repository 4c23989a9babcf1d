// Intelligibility heuristics: is a chat line written in such heavy slang,
// SMS-style writing or broken text that the machine translation is unlikely to
// help, and did the machine translation leave words of the line untranslated?
//
// The verdict is a score of penalties for tokens the program cannot place.
// Game words (the lexicon, classes, bosses, families), common words of the four
// languages and accepted chat abbreviations never draw a penalty, and neither
// does an ordinary unknown word: only slang, vowel-less strings, elongated
// words, stray single letters and letter-digit mixtures do. When the report
// says `isIncomprehensible`, the panel asks for a rescue translation.
//
// Everything here is pure (the known vocabulary of a lexicon is built once by
// the services object) and may be called from any thread.
#pragma once

#include <parlavista/chat_word_sets.h>
#include <parlavista/language.h>
#include <parlavista/lexicon.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace parlavista {

struct IntelligibilityReport {
  bool isIncomprehensible = false;                   // score of 3.5 or more
  double score = 0;                                  // sum of the penalties, to two decimals
  std::vector<std::string> reasons;                  // labels of the signals that fired, in signal order
  std::vector<std::string> unknownTokens;            // distinct penalised tokens, in order of first occurrence
  LanguageCode detectedLanguage = LanguageCode::fr;  // the language whose normalizer ran

  bool operator==(const IntelligibilityReport&) const = default;
};

// The report as one JSON object, fields in the order above
// ({"isIncomprehensible":false,"score":0,"reasons":[],...}).
std::string toJson(const IntelligibilityReport& report);

// Lower-case words the heuristics accept as game vocabulary.
using KnownVocabulary = WordSet;

// Builds the known vocabulary: the names of ClassTable whole; the names and
// terms of BossTable and the plural names and all terms of FamilyNameTable,
// split into words; the words of 3 or more characters of the forms (of at
// most 40 characters) of the first 4,000 entries.
KnownVocabulary buildKnownVocabulary(std::span<const LexiconEntry> entries);

// Judges one chat line.
//   text           the chat line
//   source         the user's source setting
//   vocabulary     the known vocabulary of the lexicon
//   machineResult  the pipeline's translation, or nothing
//   target         the target language, or nothing when none is given
IntelligibilityReport assessIntelligibility(std::string_view text, SourceLanguage source,
                                            const KnownVocabulary& vocabulary,
                                            std::optional<std::string_view> machineResult,
                                            std::optional<LanguageCode> target);

}  // namespace parlavista

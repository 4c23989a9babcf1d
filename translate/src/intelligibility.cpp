// Intelligibility heuristics: cleaning, normalization, tokens, classification
// of each token and the signals that turn the counts into a score.
#include <parlavista/intelligibility.h>

#include "chat_markup.h"

#include <parlavista/chat_prefix.h>
#include <parlavista/json.h>
#include <parlavista/normalize.h>
#include <parlavista/regex.h>
#include <parlavista/term_tables.h>
#include <parlavista/text.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace parlavista {

namespace {

using rx::Regex;

// Every pattern of the heuristics, compiled once.
struct Patterns {
  // Takes the elided word with its apostrophe, straight or curly, and leaves the letter after it:
  // "l'arme" becomes "arme", "qu'il" becomes "il".
  Regex frenchElision = Regex::compile(R"(\b(?:c|d|j|l|m|n|s|t|qu)['’](?=[a-zà-ÿ]))", "gi");
  Regex englishContraction = Regex::compile(R"(['’](?:s|t|ll|re|ve|m|d)\b)", "gi");
  Regex tokenSeparator = Regex::compile(R"([^a-z0-9à-ÿ]+)", "i");

  Regex vowel = Regex::compile(R"([aeiouyàáâãäèéêëìíîïòóôõöùúûü])", "i");
  // The same character three times or more: "looool" matches, "cool" does not.
  Regex elongation = Regex::compile(R"((.)\1{2,})");
  Regex letterDigitMix = Regex::compile(R"([a-z].*\d|\d.*[a-z])", "i");
  // Digits then m or k (amounts), f1-f3, fri1-fri3, b1-b8, t1-t99, 1e-9e.
  Regex gameForm = Regex::compile(R"(^(?:\d+[mk]+|f[123]|fri[123]|b[1-8]|t[1-9]\d?|[1-9]e)$)", "i");

  // Splits names into the words of the known vocabulary.
  Regex vocabularySeparator = Regex::compile(R"([\s,'-]+)");
};

const Patterns& patterns() {
  static const Patterns compiled;
  return compiled;
}

// String.prototype.split by a pattern that never matches empty text, with the
// empty pieces left out.
std::vector<std::u16string_view> splitNonEmpty(std::u16string_view text, const Regex& separator) {
  std::vector<std::u16string_view> pieces;
  std::size_t start = 0;
  std::size_t from = 0;
  while (from < text.size()) {
    const std::optional<rx::Match> match = separator.exec(text, from);
    if (!match) break;
    if (match->index() > start) pieces.push_back(text.substr(start, match->index() - start));
    start = match->end();
    // Steps over an empty match by one unit, since searching again from the same place would never
    // end.
    from = match->end() > match->index() ? match->end() : match->end() + 1;
  }
  if (start < text.size()) pieces.push_back(text.substr(start));
  return pieces;
}

void addWhole(KnownVocabulary& vocabulary, std::string_view form) { vocabulary.add(toLowerJs(toUtf16(form))); }

// Splits a name at white space, commas, apostrophes and hyphens and adds the pieces of at least
// minimumLength UTF-16 units: with 3, "Laine de Bouftou" gives "laine" and "bouftou".
void addWords(KnownVocabulary& vocabulary, std::string_view form, std::size_t minimumLength) {
  const std::u16string lower = toLowerJs(toUtf16(form));
  for (std::u16string_view piece : splitNonEmpty(lower, patterns().vocabularySeparator)) {
    if (piece.size() >= minimumLength) vocabulary.add(std::u16string(piece));
  }
}

// The entries whose forms feed the known vocabulary.
constexpr std::size_t kVocabularyEntries = 4000;
// Longer forms (in UTF-16 units) are descriptions rather than names.
constexpr std::size_t kVocabularyFormLength = 40;

void addEntryForm(KnownVocabulary& vocabulary, std::string_view form) {
  if (form.empty() || jsLength(form) > kVocabularyFormLength) return;
  addWords(vocabulary, form, 3);
}

// The language reported for a blank line: the source, French for "auto".
LanguageCode blankLineLanguage(SourceLanguage source) { return source.code().value_or(LanguageCode::fr); }

// The chat prefix removed, then a slash command (a line may have both);
// coordinates, bracketed spans and percent variables each replaced by one
// space.
std::u16string cleanChatLine(std::u16string_view trimmed) {
  // The timestamp and name must go first, because the command pattern matches only at the start:
  // in "[12:30] Bob: /w Ana hi" the "/w Ana " is reached only once "[12:30] Bob: " is gone.
  std::u16string text = chatLinePrefixPattern().replaceLiteral(trimmed, u"");
  text = slashCommandPattern().replaceLiteral(text, u"");
  const detail::ChatMarkupPatterns& markup = detail::chatMarkupPatterns();
  text = markup.coordinates.replaceLiteral(text, u" ");
  text = markup.bracketedSpan.replaceLiteral(text, u" ");
  return markup.percentVariable.replaceLiteral(text, u" ");
}

// Of these letters only "à" and "u" are missing from FunctionWordList; a lone "k" that no list
// knows counts as a fragment.
bool isKeptSingleLetter(std::u16string_view token) {
  static constexpr std::u16string_view kept[] = {u"a", u"à", u"y", u"o", u"e", u"i", u"u"};
  return std::find(std::begin(kept), std::end(kept), token) != std::end(kept);
}

bool onlyDigits(std::u16string_view token) {
  return std::all_of(token.begin(), token.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

// JavaScript's Number.prototype.toString for the scores (multiples of 0.5).
std::string numberText(double value) {
  char buffer[64];
  // Gives the shortest form that reads back to the same value, without an exponent or a trailing
  // ".0": 3 gives "3", 4.5 gives "4.5".
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return std::string(buffer, result.ptr);
}

std::string countLabel(std::string_view name, std::size_t count) {
  return std::string(name) + "(" + std::to_string(count) + ")";
}

}  // namespace

// Class names are added whole, boss and family names word by word at any length, and lexicon forms
// only in words of three units or more.
KnownVocabulary buildKnownVocabulary(std::span<const LexiconEntry> entries) {
  KnownVocabulary vocabulary;
  for (const ClassRow& row : ClassTable) {
    for (std::string_view name : {row.fr, row.en, row.es, row.pt}) addWhole(vocabulary, name);
    for (std::string_view name : row.shortForms) addWhole(vocabulary, name);
  }
  for (const BossRow& row : BossTable) {
    for (std::string_view name : {row.fr, row.en, row.es, row.pt}) addWords(vocabulary, name, 1);
    for (std::string_view term : row.terms) addWords(vocabulary, term, 1);
  }
  for (const FamilyNameRow& row : FamilyNameTable) {
    for (std::string_view term : row.plural.terms) addWords(vocabulary, term, 1);
    for (std::string_view term : row.singular.terms) addWords(vocabulary, term, 1);
    for (std::string_view name : {row.plural.fr, row.plural.en, row.plural.es, row.plural.pt}) {
      addWords(vocabulary, name, 1);
    }
  }
  // Only the first 4000 entries feed the vocabulary, so the list's order decides which names are
  // known. The minimum also keeps the count within the span, which first() requires.
  const std::size_t count = std::min(entries.size(), kVocabularyEntries);
  for (const LexiconEntry& entry : entries.first(count)) {
    addEntryForm(vocabulary, entry.fr);
    addEntryForm(vocabulary, entry.en);
    if (entry.es) addEntryForm(vocabulary, *entry.es);
    if (entry.pt) addEntryForm(vocabulary, *entry.pt);
  }
  return vocabulary;
}

// Cleans and normalizes the line, cuts it into tokens, sorts each suspicious token into one class
// and turns the class counts into points; 3.5 points make the line incomprehensible. The check for
// untranslated words runs only when both a machine result and a target are given.
IntelligibilityReport assessIntelligibility(std::string_view text, SourceLanguage source,
                                            const KnownVocabulary& vocabulary,
                                            std::optional<std::string_view> machineResult,
                                            std::optional<LanguageCode> target) {
  const Patterns& p = patterns();
  IntelligibilityReport report;

  const std::u16string whole = toUtf16(text);
  const std::u16string_view trimmed = trimJs(whole);
  if (trimmed.empty()) {
    report.detectedLanguage = blankLineLanguage(source);
    return report;
  }

  const NormalizationResult normalization = normalizeChat(toUtf8(cleanChatLine(trimmed)), source);
  report.detectedLanguage = normalization.detectedLanguage;

  // Tokens: lower case, French elisions and English contraction endings
  // removed, split at every run of other characters; pure numbers dropped.
  std::u16string lower = toLowerJs(toUtf16(normalization.normalized));
  // Both removals must come before the split, which cuts at apostrophes: "t'as" would leave a lone
  // "t", counted as a fragment.
  lower = p.frenchElision.replaceLiteral(lower, u"");
  lower = p.englishContraction.replaceLiteral(lower, u"");
  // The tokens are views into lower, and listed copies those views, so lower must not change from
  // here on.
  std::vector<std::u16string_view> tokens = splitNonEmpty(lower, p.tokenSeparator);
  // Numbers go before the tokens are counted, so they do not use up the five-token limit of the
  // short-slang test.
  std::erase_if(tokens, onlyDigits);
  if (tokens.empty()) return report;

  std::size_t slang = 0;
  std::size_t consonant = 0;
  std::size_t elongation = 0;
  std::size_t fragment = 0;
  double score = 0;
  std::vector<std::u16string_view> listed;  // with repeats, in order

  for (std::u16string_view token : tokens) {
    // The first test that fits decides, so each token gets one class at most: "wsh" counts as
    // slang although it has no vowel, and "mmmm" as a consonant run, not an elongation.
    if (ChatAbbreviationSet().contains(token) || FunctionWordSet().contains(token) || vocabulary.contains(token)) {
      continue;
    }
    if (SlangSet().contains(token)) {
      ++slang;
    } else if (token.size() >= 3 && !p.vowel.test(token)) {
      ++consonant;
    } else if (p.elongation.test(token)) {
      ++elongation;
    } else if (token.size() == 1 && !isKeptSingleLetter(token)) {
      ++fragment;
    } else if (p.letterDigitMix.test(token) && !p.gameForm.test(token)) {
      // Adds its points at once and leaves no reason, so a report can have a score above zero and
      // an empty reasons list.
      score += 1.5;
    } else {
      continue;  // an ordinary unknown word
    }
    // Tokens are listed even when their class ends below its threshold, such as a single fragment.
    listed.push_back(token);
  }

  // Two slang words give 4 points and are enough alone; a single one gives 2, and only in a line
  // of at most five tokens.
  if (slang >= 2) {
    score += 2.0 * static_cast<double>(slang);
    report.reasons.push_back(countLabel("ultra_slang", slang));
  } else if (slang == 1 && tokens.size() <= 5) {
    score += 2;
    report.reasons.push_back("dense_short_slang");
  }
  if (consonant >= 1) {
    score += 2.0 * static_cast<double>(consonant);
    report.reasons.push_back(countLabel("unrecognized_consonant_sms", consonant));
  }
  if (elongation >= 1) {
    score += 1.5 * static_cast<double>(elongation);
    report.reasons.push_back(countLabel("character_elongation", elongation));
  }
  if (fragment >= 2) {
    score += 1.5 * static_cast<double>(fragment);
    report.reasons.push_back(countLabel("broken_sms_fragments", fragment));
  }
  // Words of the line that came back unchanged from the machine translation.
  if (machineResult && !machineResult->empty() && target && report.detectedLanguage != *target) {
    // Lower-cased like the tokens, so that the lookup below can be exact. A line already in the
    // target language does not get here, as its words are expected to stay.
    const std::u16string result = toLowerJs(toUtf16(*machineResult));
    WordSet resultWords;
    for (std::u16string_view word : splitNonEmpty(result, p.tokenSeparator)) {
      // Leaves out one-letter words, so fragments never count as untranslated.
      if (word.size() >= 2) resultWords.add(std::u16string(word));
    }
    std::string leftovers;
    std::size_t leftoverCount = 0;
    // Repeats count: when "wsh wsh" comes back unchanged, the two leftovers add 3 points to the 4
    // for slang.
    for (std::u16string_view token : listed) {
      if (!resultWords.contains(token) || ChatAbbreviationSet().contains(token) || vocabulary.contains(token)) continue;
      if (leftoverCount++) leftovers += ',';
      leftovers += toUtf8(token);
    }
    if (leftoverCount >= 2) {
      score += 1.5 * static_cast<double>(leftoverCount);
      report.reasons.push_back("gtx_untranslated_tokens(" + leftovers + ")");
    }
  }

  // One consonant run and one elongation, 2 + 1.5, just reach the limit.
  report.isIncomprehensible = score >= 3.5;
  report.score = std::floor(score * 100 + 0.5) / 100;  // Math.round(score * 100) / 100
  WordSet seen;
  for (std::u16string_view token : listed) {
    if (seen.contains(token)) continue;
    seen.add(std::u16string(token));
    report.unknownTokens.push_back(toUtf8(token));
  }
  return report;
}

// Builds the text by hand in a fixed member order; the score goes in unquoted, as numberText
// writes it.
std::string toJson(const IntelligibilityReport& report) {
  auto list = [](std::string& out, const std::vector<std::string>& items) {
    out += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i) out += ',';
      appendJsonString(out, items[i]);
    }
    out += ']';
  };
  std::string out = "{\"isIncomprehensible\":";
  out += report.isIncomprehensible ? "true" : "false";
  out += ",\"score\":" + numberText(report.score);
  out += ",\"reasons\":";
  list(out, report.reasons);
  out += ",\"unknownTokens\":";
  list(out, report.unknownTokens);
  out += ",\"detectedLanguage\":";
  appendJsonString(out, languageName(report.detectedLanguage));
  return out + '}';
}

}  // namespace parlavista

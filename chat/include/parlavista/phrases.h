// Chat phrase patterns: the engine's phrasebook of game chat.
//
// Each row of the phrase table recognises one chat phrase in any of the four
// languages (achievements, damage and resistance types, runes, perceptors,
// combat states, monster families, group-finder and trade phrases, sets,
// dungeons and keys, meetings, greetings) and gives its rendering in French,
// English, Spanish and Portuguese, in the official game vocabulary of each.
//
// The rows live in chat/rules/phrase-patterns.jsonl (format described at the
// top of that file), embedded in the engine. The table is parsed and every
// pattern compiled once, on first use; afterwards it is read-only and may be
// read from any thread. Patterns keep no match state between uses.
//
// The pipeline applies the table with an inserter that protects each match by a
// placeholder; the offline translator applies it directly (renderPhrasePatterns).
#pragma once

#include <parlavista/language.h>
#include <parlavista/regex.h>
#include <parlavista/row_prefilter.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace parlavista {

// The rendering of one phrase in each target language.
struct PhraseRenderings {
  std::u16string fr, en, es, pt;

  // The form for `target`, else the English form, else the French one.
  const std::u16string& forTarget(LanguageCode target) const;
};

// A rendering function: computes the renderings of one match from the whole
// match and its capture groups (a group that took no part reads as empty).
// Captured text is inserted verbatim.
using PhraseRenderFunction = PhraseRenderings (*)(const rx::Match& match);

// One row of the phrase table.
struct PhrasePattern {
  int row = 0;  // 1-based position in the table
  rx::Regex pattern;
  PhraseRenderings map;                   // the fixed set, when `render` is null
  PhraseRenderFunction render = nullptr;  // the rendering function, if any
  std::string renderName;                 // its name in the data file

  // The text that replaces `match` for `target`: the function's form for the
  // target, or the fixed form with "$1", "$2"... replaced by the groups that
  // took part in the match.
  std::u16string renderingFor(const rx::Match& match, LanguageCode target) const;
};

// The rows of a phrase table, in order, with the prefilter that tells which
// rows may match a text (built once, with the table).
class PhrasePatternTable {
 public:
  PhrasePatternTable() = default;
  explicit PhrasePatternTable(std::vector<PhrasePattern> rows);

  std::size_t size() const { return rows_.size(); }
  const PhrasePattern& operator[](std::size_t i) const { return rows_[i]; }
  std::vector<PhrasePattern>::const_iterator begin() const { return rows_.begin(); }
  std::vector<PhrasePattern>::const_iterator end() const { return rows_.end(); }
  const std::vector<PhrasePattern>& rows() const { return rows_; }
  const RowPrefilter& prefilter() const { return prefilter_; }

 private:
  std::vector<PhrasePattern> rows_;
  RowPrefilter prefilter_;
};

// The process-wide phrase table (241 rows), built on first use.
const PhrasePatternTable& phrasePatternTable();

// Parses and compiles a phrase table file. Throws rx::CompileError naming the
// file and line on a malformed row, a bad pattern, an unknown rendering
// function, a missing or empty rendering, or rows out of sequence. `when`:
// see rx::Regex::Compile (the shipped table leaves PCRE2's part to each
// row's first use).
PhrasePatternTable parsePhrasePatternTable(std::string_view text, std::string_view fileName,
                                           rx::Regex::Compile when = rx::Regex::Compile::Now);

// The achievement row patterns (flags g and i). Each term matches literally;
// the terms of one list are tried in their given order.
//   single: an achievement word, blanks, a term and an optional further
//           achievement word; or a term, blanks and an achievement word; or
//           the term alone.
//   pair:   a first and a second term joined by et, and, y, e, "/", "," or "+"
//           (optional blanks around), each optionally preceded by an
//           achievement word, the whole optionally followed by one.
std::string achievementPatternSource(const std::vector<std::string>& terms);
std::string achievementPairPatternSource(const std::vector<std::string>& first, const std::vector<std::string>& second);
rx::Regex buildAchievementPattern(const std::vector<std::string>& terms,
                                  rx::Regex::Compile when = rx::Regex::Compile::Now);
rx::Regex buildAchievementPairPattern(const std::vector<std::string>& first, const std::vector<std::string>& second,
                                      rx::Regex::Compile when = rx::Regex::Compile::Now);

// One match of a row, as handed to an inserter.
struct PhraseMatch {
  const PhrasePattern& row;
  const rx::Match& match;
  const std::u16string& rendering;  // the rendering for the target
};

// Returns the text that takes the place of one match (for instance a
// placeholder whose target is `rendering`). Called for each match, left to
// right, row by row.
using PhraseInserter = std::function<std::u16string(const PhraseMatch&)>;

// Applies the rows in table order, each on the output of the one before: a row
// that matches anywhere in the text has every match replaced, by its rendering
// for `target` when `insert` is empty, else by what `insert` returns. A row
// runs only where its pattern's required literals occur; `counts` adds up the
// rows run and skipped.
std::u16string applyPhrasePatterns(const PhrasePatternTable& table, std::u16string text, LanguageCode target,
                                   const PhraseInserter& insert = nullptr, RowPrefilter::Counts* counts = nullptr);
std::u16string applyPhrasePatterns(std::u16string text, LanguageCode target, const PhraseInserter& insert = nullptr);

// The text with every row of the phrase table applied directly (renderings
// inserted as plain text).
std::u16string renderPhrasePatterns(std::u16string_view text, LanguageCode target);
std::string renderPhrasePatterns(std::string_view utf8, LanguageCode target);

}  // namespace parlavista

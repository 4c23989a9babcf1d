// The offline translator's routes, written once over an abstract view of the
// working entry list. Two views exist: the indexed one the program uses (a
// prefix tree of the list's forms, compiled term patterns kept between calls),
// and a literal one in the tests that scans every entry and builds every
// pattern on each call; both must give the same translation for every line.
#pragma once

#include "entry_forms.h"

#include <parlavista/language.h>
#include <parlavista/literal_set.h>
#include <parlavista/regex.h>
#include <parlavista/rules.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parlavista {

class EntryList;
struct LexiconEntry;

namespace offline {

// Internal tokens that stand for lexicon terms while the word rules run.
struct OfflineToken {
  std::u16string ph;      // "__OFFTOK_" + n + "__"
  std::u16string target;  // the text put back at the end of the route
};
using OfflineTokenList = std::vector<OfflineToken>;

// A form found in the text and what replaces it. `order` places it in the
// walk over the working list (entry by entry, form by form).
struct TermCandidate {
  std::u16string form;
  std::u16string target;
  std::uint64_t order = 0;
};

// The pattern shapes built from a form F (E = F with pattern characters escaped), all with flags gi.
enum class Shape {
  TermBracket,     // (?:^|\b)E(?=\s|$|[.,?!\]])
  Term,            // (?:^|\b)E(?=\s|$|[.,?!])
  FrenchDungeon,   // (?:^|\b)(?:dj|donjon)(?:\s+(?:du|de\s+la|des|de\s+l['']|d['']|de))?\s+E(?=\s|$|[-.,?!/])
  EnglishDungeon,  // (?:^|\b)E\s+dungeon(?=\s|$|[-.,?!/])
};
std::string shapeSource(Shape shape, std::u16string_view form);

// What the routes ask of the working entry list.
class LexiconView {
 public:
  virtual ~LexiconView() = default;
  virtual const EntryList& entries() const = 0;

  // The rendering of the first entry that answers the lower-cased key in the
  // source language (French: `fr` or an alias; others: that language's form),
  // in the target's form, else `en`, else `fr`.
  virtual std::optional<std::u16string> wholeLineAnswer(std::u16string_view key, LanguageCode source,
                                                        LanguageCode target) const = 0;

  // Lexicon candidates of the lower-cased text, in list order (not yet sorted
  // by length): for the Spanish and Portuguese pairs, for French to English,
  // and for English to French.
  virtual std::vector<TermCandidate> candidatesForPair(std::u16string_view lower, LanguageCode source,
                                                       LanguageCode target) const = 0;
  virtual std::vector<TermCandidate> frenchCandidates(std::u16string_view lower) const = 0;
  virtual std::vector<TermCandidate> englishCandidates(std::u16string_view lower) const = 0;

  // Dungeon forms from position `from` of the walk on, in walk order, that may
  // match `text` (a superset of those that do); `target` is the replacement.
  virtual std::vector<TermCandidate> frenchDungeonForms(std::u16string_view text, std::uint64_t from) const = 0;
  virtual std::vector<TermCandidate> englishDungeonForms(std::u16string_view text, std::uint64_t from) const = 0;

  // The compiled pattern of a shape for a form. The reference stays valid
  // while `holder` lives.
  virtual const rx::Regex& pattern(Shape shape, std::u16string_view form,
                                   std::vector<std::shared_ptr<const rx::Regex>>& holder) const = 0;
};

// The whole translation of one line.
std::u16string translateWith(const LexiconView& lexicon, std::u16string_view text, std::string_view source,
                             LanguageCode target);

// Helpers shared by both views.
std::u16string formOf(std::string_view utf8);
using parlavista::formIn;
using parlavista::renderingFor;
// k matches /^(?:niveau|level|nivel|nível)\s+\d+$/i
bool isLevelForm(std::u16string_view k);
// `en` when it ends with "dungeon" (in any case), else `en` + " Dungeon".
std::u16string englishDungeonName(std::string_view en);
// Whether the text could hold a French ("dj", "donjon") or English ("dungeon") dungeon phrase.
bool mayHoldFrenchDungeon(std::u16string_view text);
bool mayHoldEnglishDungeon(std::u16string_view text);

}  // namespace offline
}  // namespace parlavista

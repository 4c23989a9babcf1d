// What the lexicon steps of both translators ask of the working entry list.
//
// The program answers from the term index of the list (indexedLexicon); the
// tests answer by walking every entry and every form as the steps are stated,
// and the two must give the same translation of every line.
#pragma once

#include <parlavista/language.h>
#include <parlavista/lexicon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parlavista {

class TermIndex;

// A form found by a lexicon step.
struct TermCandidate {
  std::string_view form;     // as written in the entry list
  std::uint32_t length = 0;  // of `form`, in UTF-16 units
  std::uint32_t entry = 0;   // its entry's place in the list
  std::uint64_t order = 0;   // its place in the step's walk over the list
};

class LexiconView {
 public:
  virtual ~LexiconView() = default;
  virtual const EntryList& entries() const = 0;

  // An entry's own form in a language, in UTF-16; empty when it has none.
  virtual std::u16string_view formUtf16(std::uint32_t entry, LanguageCode language) const = 0;
  // Its rendering for a target (see renderingFor), in UTF-16.
  std::u16string_view renderingUtf16(std::uint32_t entry, LanguageCode target) const;

  // The first entry, in list order, that has a rendering for `target` (its
  // form in the target language, else `en`, else `fr`) and a source-language
  // form whose lower-cased text equals `key`: for French `fr` or an alias, for
  // another language its own form, for "auto" any of them.
  virtual std::optional<std::uint32_t> wholeLineAnswer(std::u16string_view key, SourceLanguage source,
                                                       LanguageCode target) const = 0;

  // --- the translation pipeline ---
  // Lexicon candidates of the lower-cased working text, in walk order (not yet
  // sorted by length): forms of 3 or more units of the source language, of
  // entries with a form in `target`, whose key occurs in the text, is no stop
  // word, reads no level, and holds a space if the entry is context-sensitive.
  virtual std::vector<TermCandidate> chatLineCandidates(std::u16string_view lower, SourceLanguage source,
                                                        LanguageCode target) const = 0;
  // Forms of 2 or more units of dungeon items (bosses, monsters, entries named
  // Comte or Nidas), in walk order (entry by entry: fr, en, es, pt, then the
  // aliases) from position `from` on, that may match `text`: every one that
  // does, and possibly others.
  virtual std::vector<TermCandidate> chatLineDungeonForms(std::u16string_view text, std::uint64_t from) const = 0;

  // --- the offline translator ---
  // Candidates of the pairs with Spanish or Portuguese, of French to English,
  // and of English to French, in walk order.
  virtual std::vector<TermCandidate> pairCandidates(std::u16string_view lower, LanguageCode source,
                                                    LanguageCode target) const = 0;
  virtual std::vector<TermCandidate> frenchCandidates(std::u16string_view lower) const = 0;
  virtual std::vector<TermCandidate> englishCandidates(std::u16string_view lower) const = 0;
  // French forms (fr, aliases) and English forms that may name a dungeon in
  // `text`, in walk order from position `from` on: every one that does, and
  // possibly others.
  virtual std::vector<TermCandidate> frenchDungeonForms(std::u16string_view text, std::uint64_t from) const = 0;
  virtual std::vector<TermCandidate> englishDungeonForms(std::u16string_view text, std::uint64_t from) const = 0;
};

// The view the program uses: the answers of the term index (a null index:
// an empty list).
std::unique_ptr<const LexiconView> indexedLexicon(std::shared_ptr<const TermIndex> index);

// An entry's own form in a language; empty when it has none.
std::string_view formIn(const LexiconEntry& entry, LanguageCode language);
// The rendering for a target: the target form, else `en`, else `fr`.
std::string_view renderingFor(const LexiconEntry& entry, LanguageCode target);
// Whether an entry is a dungeon item of the pipeline: a boss or a monster, or
// an entry whose `fr` holds "Comte" or "Nidas".
bool isDungeonItem(const LexiconEntry& entry);

}  // namespace parlavista

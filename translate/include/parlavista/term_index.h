// The term index: the forms of an entry list, and which of them occur in a
// line.
//
// The lexicon steps of both translators look for every form of every entry of
// a list of about 19,000 entries (some 100,000 forms). Building and running a
// pattern per form on every line costs far too much; instead the index is
// built once per entry list and tells, in one pass over the line, which forms
// can possibly match there. The caller then runs its exact pattern only for
// those forms, in its own order, so the result is the same as trying every
// form in list order.
//
// Each form keeps, from the build, its lower-cased and trimmed text (its key)
// and what the lexicon steps ask of it: its length, whether its key is a stop
// word or reads like "niveau 200", whether it holds a space or a question mark;
// each entry keeps its forms in UTF-16, the renderings the steps put in a line.
// Three questions are served:
// - formsInLowerText: forms whose key occurs as a substring of an already
//   lower-cased text (the plain substring check that admits a lexicon
//   candidate);
// - formsMatchingCaseless: forms that may occur in the text under the case
//   folding of a pattern with flag i. A pattern that contains the form
//   literally (the term pattern, the dungeon shapes) can only match where one
//   of these does, so no match is ever missed;
// - formsWithLowerText: forms whose lower-cased text equals a key (the
//   whole-line answers).
//
// An index is immutable once built and may be shared between threads.
#pragma once

#include <parlavista/language.h>
#include <parlavista/lexicon.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace parlavista {

// One form of one entry.
struct TermForm {
  // In the order of an entry's forms: fr, the aliases, en, es, pt.
  enum class Field : std::uint8_t { fr, alias, en, es, pt };
  std::uint32_t entry = 0;
  Field field = Field::fr;
  std::uint16_t alias = 0;  // index in aliases_fr when field == alias

  bool operator==(const TermForm&) const = default;
};

// The text of a form (absent forms read as empty).
std::string_view formText(const LexiconEntry& entry, TermForm form);

// Whether a form of this field is a source-language form: French takes `fr`
// and the aliases, the other languages their own form, "auto" every form.
bool isSourceForm(TermForm::Field field, SourceLanguage source);

class TermIndex {
 public:
  // Forms are numbered entry by entry, in the order of TermForm::Field, so
  // that ascending numbers follow the list.
  using FormId = std::uint32_t;

  explicit TermIndex(std::shared_ptr<const EntryList> entries);
  ~TermIndex();
  TermIndex(const TermIndex&) = delete;
  TermIndex& operator=(const TermIndex&) = delete;

  const EntryList& entries() const { return *entries_; }
  const std::shared_ptr<const EntryList>& sharedEntries() const { return entries_; }

  std::size_t formCount() const { return forms_.size(); }
  TermForm form(FormId id) const;
  const LexiconEntry& entryOf(FormId id) const { return (*entries_)[forms_[id].entry]; }
  // The form as written (UTF-8, in the entry list).
  std::string_view text(FormId id) const { return formText(entryOf(id), form(id)); }
  // An entry's own form in a language as written, in UTF-16 (empty when it
  // has none): converted once, here, since the lexicon steps render their
  // candidates with it on every line.
  std::u16string_view formUtf16(std::uint32_t entry, LanguageCode language) const {
    const std::size_t at = std::size_t{entry} * 4 + static_cast<std::size_t>(language);
    return std::u16string_view(renderings_).substr(renderingStart_[at], renderingStart_[at + 1] - renderingStart_[at]);
  }
  // The form lower-cased and trimmed.
  std::u16string_view key(FormId id) const;
  // Length of the form as written, in UTF-16 units.
  std::size_t length(FormId id) const { return forms_[id].length; }
  bool isStopWord(FormId id) const { return has(id, kStopWord); }  // its key is a stop word
  bool isLevel(FormId id) const { return has(id, kLevel); }        // its key reads "niveau 200" and the like
  bool hasSpace(FormId id) const { return has(id, kSpace); }       // its key holds a space
  bool hasQuestionMark(FormId id) const { return has(id, kQuestion); }

  // Forms whose key occurs in `lowerText`, ascending. A form that trims to
  // nothing occurs in every text.
  void formsInLowerText(std::u16string_view lowerText, std::vector<FormId>& out) const;

  // Forms that may occur in `text` under the case folding of flag i,
  // ascending: every form that does, and a few others. Empty forms are never
  // reported.
  void formsMatchingCaseless(std::u16string_view text, std::vector<FormId>& out) const;

  // Forms whose lower-cased text equals `key`, ascending. `key` must be trimmed
  // (a whole line or a bracket's contents).
  void formsWithLowerText(std::u16string_view key, std::vector<FormId>& out) const;

  struct Stats {
    std::size_t forms = 0;
    std::size_t keys = 0;
    std::size_t memoryBytes = 0;
    std::chrono::nanoseconds buildTime{0};
  };
  const Stats& stats() const { return stats_; }

 private:
  enum Flag : std::uint8_t {
    kStopWord = 1,
    kLevel = 2,
    kSpace = 4,
    kQuestion = 8,
    kPadded = 16,    // the lower-cased form has white space at an end
    kFoldable = 32,  // folding the form unit by unit gives its key (see formsMatchingCaseless)
  };
  struct Form {
    std::uint32_t entry;
    std::uint32_t key;     // id of its key
    std::uint32_t length;  // UTF-16 units of the form as written
    std::uint16_t alias;
    TermForm::Field field;
    std::uint8_t flags;
  };
  bool has(FormId id, Flag flag) const { return (forms_[id].flags & flag) != 0; }
  template <typename Fn>
  void forEachKeyIn(std::u16string_view text, Fn&& fn) const;
  void appendFormsOfKeys(std::vector<std::uint32_t>& keys, std::vector<FormId>& out, bool foldableOnly) const;

  struct Keys;
  std::shared_ptr<const EntryList> entries_;
  std::vector<Form> forms_;
  std::unique_ptr<Keys> keys_;
  std::vector<FormId> blank_;     // forms that trim to nothing
  std::vector<FormId> unfolded_;  // non-empty forms that are not foldable
  // Every entry's fr, en, es and pt in UTF-16, one after another; entry e's
  // form in language l is renderings_[renderingStart_[4e + l] .. renderingStart_[4e + l + 1]).
  std::u16string renderings_;
  std::vector<std::uint32_t> renderingStart_;
  Stats stats_;
};

}  // namespace parlavista

// The term index: which forms of an entry list occur in a text.
//
// The lexicon steps of both translators look for every form of every entry of
// a list of about 19,000 entries (some 100,000 forms). Building and running a
// pattern per form on every line costs far too much; instead the index is
// built once per entry list and tells, in one pass over the line, which forms
// can possibly match there. The caller then runs its exact pattern only for
// those forms, in its own order, so the result is the same as trying every
// form in list order.
//
// Two questions are served:
// - formsInLowerText: forms whose lower-cased, trimmed text occurs as a
//   substring of an already lower-cased text (the plain substring check that
//   admits a lexicon candidate);
// - formsMatchingCaseless: forms whose text occurs in the text under the case
//   folding of a pattern with flag i. A pattern that contains the form
//   literally (the term pattern, the dungeon shapes) can only match where this
//   holds, so no match is ever missed.
//
// An index is immutable once built and may be shared between threads.
#pragma once

#include <parlavista/lexicon.h>
#include <parlavista/literal_set.h>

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
  enum class Field : std::uint8_t { fr, en, es, pt, alias };
  std::uint32_t entry = 0;
  Field field = Field::fr;
  std::uint16_t alias = 0;  // index in aliases_fr when field == alias

  bool operator==(const TermForm&) const = default;
  // Entry order, then fr, en, es, pt, then the aliases in their order.
  bool operator<(const TermForm& other) const;
};

// The text of a form (absent forms read as empty).
std::string_view formText(const LexiconEntry& entry, TermForm form);

class TermIndex {
 public:
  explicit TermIndex(std::shared_ptr<const EntryList> entries);

  const EntryList& entries() const { return *entries_; }
  const std::shared_ptr<const EntryList>& sharedEntries() const { return entries_; }
  std::string_view text(TermForm form) const { return formText((*entries_)[form.entry], form); }

  // Forms whose lower-cased (full Unicode lower-casing) and trimmed text
  // occurs in `lowerText`, in TermForm order, each once. A form that trims to
  // nothing occurs in every text.
  std::vector<TermForm> formsInLowerText(std::u16string_view lowerText) const;

  // Forms whose lower-cased and trimmed text equals `key`, in TermForm
  // order (the forms a trimmed lookup key can equal exactly once lower-cased).
  std::vector<TermForm> formsWithTrimmedLowerText(std::u16string_view key) const;

  // Forms whose text occurs in `text` under the case folding of flag i, in
  // TermForm order, each once. Empty forms are never reported.
  std::vector<TermForm> formsMatchingCaseless(std::u16string_view text) const;

  struct Stats {
    std::size_t forms = 0;
    std::size_t lowerKeys = 0, caselessKeys = 0;
    std::size_t nodes = 0;
    std::size_t memoryBytes = 0;
    std::chrono::nanoseconds buildTime{0};
  };
  const Stats& stats() const { return stats_; }

 private:
  struct Keyed {
    LiteralSet set;
    std::vector<std::uint32_t> first;   // key k's forms: forms[first[k] .. first[k + 1])
    std::vector<std::uint32_t> length;  // key k's length
    std::vector<TermForm> forms;
  };
  static std::vector<TermForm> collect(const Keyed& keyed, std::u16string_view text,
                                       const std::vector<TermForm>& always);

  std::shared_ptr<const EntryList> entries_;
  Keyed lower_;
  Keyed caseless_;
  std::vector<TermForm> alwaysInLower_;  // forms that trim to nothing
  Stats stats_;
};

}  // namespace parlavista

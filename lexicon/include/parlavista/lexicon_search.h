// Searching the lexicon: the filtering used by the lexicon browser on every
// keystroke.
//
// The query is lower-cased (full Unicode lower-casing) and trimmed; an entry
// passes when its category matches the filter and, for a non-empty query, the
// query occurs in its lower-cased `fr`, `en`, `es`, `pt`, any French alias or
// `note`. No accent folding. Results keep lexicon order.
//
// The browser's matching (LexiconMatching::AlsoFolded) lists those entries
// first, unchanged, then the entries the query finds only once accents are
// taken off both sides ("jalato" finds "Jalató Real"), in lexicon order.
#pragma once

#include "parlavista/lexicon_entry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace parlavista {

inline constexpr std::size_t kLexiconShownResults = 150;

enum class LexiconMatching {
  Exact,       // lower-cased substring, no accent folding
  AlsoFolded,  // the exact matches, then those found without accents
};

// The form of an entry a query was found in, when it is a Spanish or
// Portuguese form or a French alias (a match on the French or English form or
// the note names no form).
struct MatchedForm {
  std::string_view field;  // "es", "pt", "alias" or empty
  std::string_view form;
};

struct LexiconSearchResult {
  // Positions in the entry list of the first `limit` matches, in order.
  std::vector<std::size_t> shown;
  // Number of entries that pass the filter.
  std::size_t total = 0;
  // With LexiconMatching::AlsoFolded: the form each shown entry was found
  // in, parallel to `shown`; else empty.
  std::vector<MatchedForm> matched;
};

// Entries per category over a whole entry list.
struct CategoryCount {
  std::string id;
  std::size_t count = 0;
};

// Holds one entry list with its lower-cased searchable text, prepared once.
class LexiconSearchIndex {
 public:
  explicit LexiconSearchIndex(std::shared_ptr<const EntryList> entries);

  // `category` is "all" or a category id.
  LexiconSearchResult search(std::string_view query, std::string_view category = "all",
                             std::size_t limit = kLexiconShownResults,
                             LexiconMatching matching = LexiconMatching::Exact) const;

  const EntryList& entries() const { return *entries_; }
  std::size_t size() const { return entries_->size(); }

  // Counts for every id of the CategoryTable, in table order (0 for a
  // category without entries), followed by ids outside the table in order of
  // first appearance.
  const std::vector<CategoryCount>& categoryCounts() const { return counts_; }

 private:
  std::shared_ptr<const EntryList> entries_;
  // All lower-cased searchable fields, each entry's fields separated by a
  // NUL byte; entry i's text spans [offsets_[i], offsets_[i + 1]).
  std::string text_;
  std::vector<std::uint32_t> offsets_;
  // The same text with accents taken off; entry i's spans [foldedOffsets_[i], foldedOffsets_[i + 1]).
  std::string foldedText_;
  std::vector<std::uint32_t> foldedOffsets_;
  std::vector<std::uint16_t> categoryOf_;  // index into counts_
  std::vector<CategoryCount> counts_;
  bool hasNul_ = false;  // some field holds a NUL byte
};

}  // namespace parlavista

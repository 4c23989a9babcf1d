// The merged lexicon, the built-in entries and the merge.
//
// A primary dataset (the community dictionary: its entries head the list and
// its other members are carried into the lexicon) is merged with the
// built-in entries made from the term tables and with supplementary entries
// (the official encyclopedia). The lower-cased French form is an entry's
// identity, and the first entry to claim a key keeps it.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "parlavista/lexicon_dataset.h"
#include "parlavista/lexicon_entry.h"

namespace parlavista {

// Where the entries of a merged lexicon came from, in list order: the
// primary's entries, then the built-in entries that were not absorbed, then
// the supplementary entries that were not absorbed.
struct LexiconComposition {
  std::size_t primary = 0;
  std::size_t builtin = 0;
  std::size_t supplementary = 0;
};

// How a load ended.
enum class LexiconOrigin {
  Datasets,         // community dictionary merged with built-in and official entries
  BuiltinFallback,  // built-in entries only (datasets unreadable)
  Merged,           // made by mergeLexicon outside the loader
};

struct Lexicon {
  // The merged entry list. Shared so that the published slot and searches can
  // hold it without copying.
  std::shared_ptr<const EntryList> entries;
  // Every other member of the primary dataset, unchanged and in order (for
  // the community dictionary `meta` and `alias_conflicts`; for the built-in
  // fallback `metadata`).
  std::vector<JsonMember> members;
  LexiconComposition composition;
  LexiconOrigin origin = LexiconOrigin::Merged;
  // The warning written when the load fell back to the built-in entries.
  std::optional<std::string> warning;
};

// A new list of the built-in entries made from the term tables (257 entries).
EntryList buildBuiltinEntries();

// Merges a primary dataset with supplementary entries (see the file comment).
// Both are taken by value: entries are moved into the result.
Lexicon mergeLexicon(Dataset primary, EntryList supplementary = {});

// The built-in fallback lexicon: the built-in entries and one `metadata` member.
Lexicon builtinFallbackLexicon();

}  // namespace parlavista

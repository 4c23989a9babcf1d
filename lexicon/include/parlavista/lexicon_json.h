// The JSON shapes of the lexicon's results: written once here and used by
// both parlavista-cli and the host bridge, so the two give the same bytes.
#pragma once

#include <parlavista/lexicon_merge.h>
#include <parlavista/lexicon_search.h>

#include <string>
#include <string_view>

namespace parlavista {

// "datasets", "builtin-fallback" or "merged".
std::string_view lexiconOriginName(LexiconOrigin origin);

// The load: {"total":N,"origin":...,"warning":text|null,
//            "sources":{"community":N,"builtin":N,"official":N}}
std::string lexiconLoadJson(const Lexicon& lexicon);

// Counts per category, in the category table's order, labels in `language`:
// {"total":N,"categories":[{"id":...,"label":...,"count":N}...]}
std::string lexiconCountsJson(const LexiconSearchIndex& index, std::string_view language);

// One search as the lexicon browser shows it: `target` picks the displayed
// rendering, `language` the category labels:
// {"total":N,"results":[{"fr":...,"display":...,"category":id,
//   "categoryLabel":...,"aliases_fr":[...],"note":...}...]}; a result found
// through a Spanish, Portuguese or alias form other than the displayed one
// also carries "matched":{"field":"es"|"pt"|"alias","form":...}.
std::string lexiconSearchJson(const LexiconSearchIndex& index, const LexiconSearchResult& found,
                              std::string_view target, std::string_view language);

}  // namespace parlavista

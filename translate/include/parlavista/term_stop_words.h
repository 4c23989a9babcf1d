// Short words never taken as lexicon terms.
//
// Many lexicon forms are also everyday words ("base", "sort", "air", "feu",
// "the"); protecting them inside free text would render ordinary chat as game
// vocabulary. A lexicon form whose lower-cased, trimmed text is one of these
// words never becomes a term to protect.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>

namespace parlavista {

struct StopWordHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

// UTF-8, lower case. Built once from the embedded list (306 words).
using StopWordSet = std::unordered_set<std::string, StopWordHash, std::equal_to<>>;
const StopWordSet& TermStopWords();

// True when `lowerTrimmed` (already lower-cased and trimmed) is a stop word.
bool isTermStopWord(std::string_view lowerTrimmed);
bool isTermStopWord(std::u16string_view lowerTrimmed);

}  // namespace parlavista

// Word sets of the intelligibility heuristics: chat abbreviations the players
// accept, street slang and SMS forms of the four languages, and their common
// function words.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace parlavista {

// A set of lower-case words, looked up as UTF-16 text.
class WordSet {
 public:
  WordSet() = default;
  explicit WordSet(std::span<const std::string_view> words);

  bool contains(std::u16string_view word) const;
  std::size_t size() const { return words_.size(); }
  void add(std::u16string word) { words_.insert(std::move(word)); }
  // Every word, sorted (for comparisons and diagnostics).
  std::vector<std::u16string> sortedWords() const;

  bool operator==(const WordSet&) const = default;

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>{}(text); }
  };
  std::unordered_set<std::u16string, Hash, std::equal_to<>> words_;
};

// The distinct words of each list, in their listed order.
extern const std::array<std::string_view, 93> ChatAbbreviationList;
extern const std::array<std::string_view, 143> SlangList;
extern const std::array<std::string_view, 374> FunctionWordList;

// The same words as sets, built once.
const WordSet& ChatAbbreviationSet();
const WordSet& SlangSet();
const WordSet& FunctionWordSet();

}  // namespace parlavista

// A set of literal strings, all found in one pass over a text (an Aho–Corasick
// automaton over UTF-16 code units).
//
// Built once; afterwards read-only and usable from any thread. Every
// occurrence of every key is reported, overlapping ones included, so that a
// caller can apply its own rule (list order, first wins, longest first) to the
// keys that occur.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace parlavista {

class LiteralSet {
 public:
  LiteralSet() = default;
  // Key i gets id i. Empty keys are never reported; a key listed twice is
  // reported under its first id only.
  explicit LiteralSet(const std::vector<std::u16string>& keys);

  std::size_t keyCount() const { return keyCount_; }
  std::size_t nodeCount() const { return fail_.size(); }
  // Bytes held by the automaton.
  std::size_t memoryBytes() const;

  // Calls fn(id, end) for every occurrence of a key in `text`, where `end` is
  // the offset just past the occurrence; occurrences come in order of their
  // end.
  template <typename Fn>
  void forEachOccurrence(std::u16string_view text, Fn&& fn) const {
    forEachOccurrenceMapped(
        text, [](char16_t unit) { return unit; }, fn);
  }

  // The same in the text as `map` turns each of its units (a case
  // canonicalization, say), without making that text.
  template <typename Map, typename Fn>
  void forEachOccurrenceMapped(std::u16string_view text, Map&& map, Fn&& fn) const {
    if (fail_.empty()) return;
    std::uint32_t state = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      state = step(state, map(text[i]));
      for (std::uint32_t s = key_[state] != kNone ? state : dict_[state]; s != kNone; s = dict_[s]) fn(key_[s], i + 1);
    }
  }

  // Marks found[id] for each key that occurs in `text` (found must hold
  // keyCount() flags).
  void markOccurring(std::u16string_view text, std::vector<bool>& found) const;

 private:
  static constexpr std::uint32_t kNone = 0xffffffffu;
  std::uint32_t child(std::uint32_t node, char16_t unit) const;
  std::uint32_t step(std::uint32_t state, char16_t unit) const;

  std::size_t keyCount_ = 0;
  std::vector<std::uint32_t> rootNext_;  // the root's transition for every unit (0: stay at the root)
  std::vector<std::uint32_t> first_;     // node i's edges: [first_[i], first_[i + 1])
  std::vector<char16_t> label_;          // edge labels, sorted within a node
  std::vector<std::uint32_t> target_;    // edge targets
  std::vector<std::uint32_t> fail_;      // longest proper suffix that is a trie node
  std::vector<std::uint32_t> dict_;      // nearest suffix node that ends a key, or kNone
  std::vector<std::uint32_t> key_;       // id of the key ending at the node, or kNone
};

}  // namespace parlavista

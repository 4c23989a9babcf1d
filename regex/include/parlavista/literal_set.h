// A set of literal strings, all found in one pass over a text (an Aho–Corasick
// automaton over UTF-16 code units).
//
// Built once; afterwards read-only and usable from any thread. Every
// occurrence of every key is reported, overlapping ones included, so that a
// caller can apply its own rule (list order, first wins, longest first) to the
// keys that occur.
//
// The units the keys use are numbered (classes; every other unit is class 0)
// through a two-level table, so that the automaton's rows stay short. A set
// whose states times classes stays under a bound keeps every state's full row
// of transitions (one load per unit of text); a larger one keeps only the
// root's full row and each other state's edges, sorted, with failure links.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace parlavista {

class LiteralSet {
 public:
  // How a unit of the text is compared with the keys' units.
  enum class Case {
    Exact,      // as it stands
    Canonical,  // by its canonical case (rx::canonicalizeCase), as flag i compares;
                // the keys are given in canonical case
  };

  LiteralSet() = default;
  // Key i gets id i. Empty keys are never reported; a key listed twice is
  // reported under its first id only.
  explicit LiteralSet(const std::vector<std::u16string>& keys, Case compare = Case::Exact);

  std::size_t keyCount() const { return keyCount_; }
  std::size_t nodeCount() const { return fail_.size(); }
  // Whether every state keeps its full row of transitions.
  bool dense() const { return !delta_.empty(); }
  // Bytes held by the automaton.
  std::size_t memoryBytes() const;

  // Calls fn(id, end) for every occurrence of a key in `text`, where `end` is
  // the offset just past the occurrence; occurrences come in order of their
  // end.
  template <typename Fn>
  void forEachOccurrence(std::u16string_view text, Fn&& fn) const {
    if (fail_.empty()) return;
    std::uint32_t state = 0;
    if (dense()) {
      const std::uint32_t* delta = delta_.data();
      const std::uint16_t* blockOf = blockOf_.data();
      const std::uint32_t* classes = classes_.data();
      const std::uint32_t* lowClasses = classes + blockOf[0] * 256u;  // units below U+0100
      std::uint32_t row = 0;                                          // the state's row: state * classCount_
      const std::size_t size = text.size();
      const char16_t* units = text.data();
      for (std::size_t i = 0; i < size; ++i) {
        const char16_t unit = units[i];
        const std::uint32_t unitClass =
            unit < 0x100 ? lowClasses[unit]
                         : classes[(static_cast<std::uint32_t>(blockOf[unit >> 8]) << 8) | (unit & 0xffu)];
        const std::uint32_t next = delta[row + unitClass];
        row = next & kRowMask;
        if (next & kEndsKey) [[unlikely]]
          reportEnds(row / classCount_, i + 1, fn);
      }
    } else {
      for (std::size_t i = 0; i < text.size(); ++i) {
        state = step(state, classOf(text[i]));
        if (out_[state] != kNone) reportEnds(state, i + 1, fn);
      }
    }
  }

  // Marks found[id] for each key that occurs in `text` (found must hold
  // keyCount() flags).
  void markOccurring(std::u16string_view text, std::vector<bool>& found) const;

 private:
  static constexpr std::uint32_t kNone = 0xffffffffu;
  // A dense transition: the next state's row, and whether a key ends there.
  static constexpr std::uint32_t kEndsKey = 0x80000000u;
  static constexpr std::uint32_t kRowMask = 0x7fffffffu;
  std::uint32_t classOf(char16_t unit) const {
    return classes_[(static_cast<std::uint32_t>(blockOf_[unit >> 8]) << 8) | (unit & 0xffu)];
  }
  // Reports every key ending at `state`, the text read up to `end`.
  template <typename Fn>
  void reportEnds(std::uint32_t state, std::size_t end, Fn& fn) const {
    for (std::uint32_t s = out_[state]; s != kNone; s = dict_[s]) fn(key_[s], end);
  }
  std::uint32_t child(std::uint32_t node, std::uint32_t unitClass) const;
  std::uint32_t step(std::uint32_t state, std::uint32_t unitClass) const;

  std::size_t keyCount_ = 0;
  std::uint32_t classCount_ = 1;
  std::vector<std::uint16_t> blockOf_;   // by a unit's high byte: its block of classes_
  std::vector<std::uint32_t> classes_;   // blocks of 256 classes, block 0 all zero
  std::vector<std::uint32_t> delta_;     // dense: state's row + class -> next state's row (| kEndsKey)
  std::vector<std::uint32_t> rootNext_;  // the root's transition for every class (0: stay at the root)
  std::vector<std::uint32_t> first_;     // node i's edges: [first_[i], first_[i + 1])
  std::vector<std::uint32_t> label_;     // edge labels (classes), sorted within a node
  std::vector<std::uint32_t> target_;    // edge targets
  std::vector<std::uint32_t> fail_;      // longest proper suffix that is a trie node
  std::vector<std::uint32_t> dict_;      // nearest suffix node that ends a key, or kNone
  std::vector<std::uint32_t> out_;       // the node itself if it ends a key, else dict_
  std::vector<std::uint32_t> key_;       // id of the key ending at the node, or kNone
};

}  // namespace parlavista

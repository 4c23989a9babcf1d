// Placeholders: protected spans carried across machine translation.
//
// Before a line goes to the endpoint, every span the program renders itself
// (coordinates, item links, dungeon and boss names, chat phrases, lexicon
// terms) is replaced by a placeholder, and the span's final rendering in the
// target language is recorded beside it. The n-th placeholder of a line
// (counting from 0) is "ZzDofus" + n + "zZ": a token the endpoint leaves
// alone or mangles only mildly. After translation the renderings are put back.
#pragma once

#include <parlavista/regex.h>

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace parlavista {

// The patterns that find each pair's placeholder after translation, compiled
// once per index on first use and kept (the services object owns them). May
// be used from any thread.
class RestorePatterns {
 public:
  const rx::Regex& operator[](std::size_t index);

 private:
  std::mutex mutex_;
  std::deque<rx::Regex> patterns_;  // a deque keeps references stable
};

class PlaceholderTable {
 public:
  struct Pair {
    std::u16string placeholder;  // "ZzDofus" + index + "zZ"
    std::u16string target;       // final text, already in the target language
  };

  // The placeholder of pair `index`: "ZzDofus0zZ", "ZzDofus1zZ", ...
  static std::u16string placeholderFor(std::size_t index);

  // Appends a pair and returns its placeholder. A term protected twice gets
  // two pairs; pairs are never removed or reordered. A target may contain
  // placeholders of earlier pairs.
  const std::u16string& add(std::u16string target);

  std::size_t size() const { return pairs_.size(); }
  bool empty() const { return pairs_.empty(); }
  const Pair& operator[](std::size_t index) const { return pairs_[index]; }
  const std::vector<Pair>& pairs() const { return pairs_; }

  // Puts the targets back into a translated text. Up to three passes; in each,
  // pairs are tried from the last index down to 0, and every occurrence of a
  // pair's placeholder, in any letter case and with any run of spaces,
  // underscores or hyphens between "Zz", "Dofus", the index and "zZ"
  // ("zz dofus 3 ZZ", "ZZ_Dofus-3_zz"), is replaced by its target, inserted
  // literally. A pass that restores nothing ends the loop; placeholders left
  // after three passes, or mangled further, stay as they are.
  std::u16string restore(std::u16string text, RestorePatterns& patterns) const;

 private:
  std::vector<Pair> pairs_;
};

// The pattern source that finds pair `index`'s placeholder after translation
// (flags gi).
std::string restorePatternSource(std::size_t index);

}  // namespace parlavista

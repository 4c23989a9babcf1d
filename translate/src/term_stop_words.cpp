#include "parlavista/term_stop_words.h"
#include "parlavista/chat_word_sets.h"
#include "parlavista/translate_error.h"

#include <parlavista/text.h>

#include <parlavista/rules.h>

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace parlavista::embedded {
std::optional<std::string_view> parlavista_translate_file(std::string_view name);
}

namespace parlavista {

const StopWordSet& TermStopWords() {
  static const StopWordSet words = [] {
    const auto text = embedded::parlavista_translate_file("term-stop-words.txt");
    if (!text) throw TranslateError(TranslateErrorCode::MissingData, "term-stop-words.txt is not embedded");
    StopWordSet set;
    forEachDataLine(*text, [&](std::string_view line, int) { set.emplace(line); });
    return set;
  }();
  return words;
}

bool isTermStopWord(std::string_view lowerTrimmed) {
  const StopWordSet& words = TermStopWords();
  return words.find(lowerTrimmed) != words.end();
}

namespace {

// The stop words, their longest length, and a bit per (length, first unit,
// last unit) shape some stop word has: most texts asked about (every form of
// the lexicon, at each index build) are longer than any stop word or have a
// shape none has, and are answered without hashing them.
struct StopWordsUtf16 {
  WordSet words;
  std::size_t longest = 0;  // units of the longest word
  std::bitset<4096> shapes;

  static std::size_t shape(std::u16string_view word) {
    const std::uint64_t key = std::uint64_t{word.size()} << 32 | std::uint64_t{word.front()} << 16 | word.back();
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 52);
  }
};

}  // namespace

bool isTermStopWord(std::u16string_view lowerTrimmed) {
  static const StopWordsUtf16 stop = [] {
    StopWordsUtf16 set;
    for (const std::string& word : TermStopWords()) {
      std::u16string utf16 = toUtf16(word);
      if (!utf16.empty()) set.shapes.set(StopWordsUtf16::shape(utf16));
      set.longest = std::max(set.longest, utf16.size());
      set.words.add(std::move(utf16));
    }
    return set;
  }();
  if (lowerTrimmed.size() > stop.longest) return false;
  if (!lowerTrimmed.empty() && !stop.shapes.test(StopWordsUtf16::shape(lowerTrimmed))) return false;
  return stop.words.contains(lowerTrimmed);
}

}  // namespace parlavista

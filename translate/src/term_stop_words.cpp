#include "parlavista/term_stop_words.h"
#include "parlavista/chat_word_sets.h"
#include "parlavista/translate_error.h"

#include <parlavista/text.h>

#include <parlavista/rules.h>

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

bool isTermStopWord(std::u16string_view lowerTrimmed) {
  static const WordSet words = [] {
    WordSet set;
    for (const std::string& word : TermStopWords()) set.add(toUtf16(word));
    return set;
  }();
  return words.contains(lowerTrimmed);
}

}  // namespace parlavista

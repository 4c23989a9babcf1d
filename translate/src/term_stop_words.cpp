#include "parlavista/term_stop_words.h"
#include "parlavista/translate_error.h"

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

}  // namespace parlavista

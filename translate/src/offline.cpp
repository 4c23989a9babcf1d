// The offline translator as the program calls it: the working entry list and
// its term index from the services object.
#include <parlavista/offline.h>

#include <parlavista/lexicon_view.h>
#include <parlavista/services.h>
#include <parlavista/text.h>

namespace parlavista {

std::string translateOffline(Services& services, std::string_view text, const std::shared_ptr<const EntryList>& entries,
                             SourceLanguage source, LanguageCode target) {
  const std::u16string input = toUtf16(text);
  // A line there is nothing to translate in needs no index.
  if (trimJs(input).empty() || source == target) return toUtf8(input);
  const auto lexicon = indexedLexicon(services.termIndex(services.workingEntries(entries)));
  return toUtf8(translateOffline(*lexicon, services.termPatterns(), input, source, target));
}

}  // namespace parlavista

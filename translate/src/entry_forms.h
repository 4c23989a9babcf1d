// An entry's forms by language, as the lexicon steps of the pipeline and of
// the offline translator read them.
#pragma once

#include <parlavista/language.h>
#include <parlavista/lexicon.h>

#include <string_view>

namespace parlavista {

// The entry's own form in a language; empty when it has none.
inline std::string_view formIn(const LexiconEntry& entry, LanguageCode language) {
  switch (language) {
    case LanguageCode::fr: return entry.fr;
    case LanguageCode::en: return entry.en;
    case LanguageCode::es: return entry.es.value_or(std::string_view());
    case LanguageCode::pt: return entry.pt.value_or(std::string_view());
  }
  return {};
}

// The rendering for a target: the target form, else `en`, else `fr`.
inline std::string_view renderingFor(const LexiconEntry& entry, LanguageCode target) {
  if (std::string_view form = formIn(entry, target); !form.empty()) return form;
  if (!entry.en.empty()) return entry.en;
  return entry.fr;
}

}  // namespace parlavista

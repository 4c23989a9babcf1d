/*
 * Turns a loaded lexicon, its per-category counts and the result of one search into JSON strings.
 * Each function drives its own JsonWriter through a single root object, closing nested objects and
 * arrays before take() hands over the text. Search results hold positions rather than entries, so
 * the index passed in has to be the one the search ran on. A result row follows two languages: its
 * rendering uses the target, its category label uses `language`.
 */
#include <parlavista/categories.h>
#include <parlavista/json.h>
#include <parlavista/lexicon_json.h>

namespace parlavista {

namespace {
// The language of an entry's rendering in `language`: that language, or
// English where the entry has no form of its own in it (see renderingIn).
std::string_view renderingLanguage(const LexiconEntry& entry, std::string_view language) {
  // An absent optional and an empty string both count as having no form, so "es" with an empty
  // Spanish text gives "en".
  if (language == "es") return entry.es && !entry.es->empty() ? language : "en";
  if (language == "pt") return entry.pt && !entry.pt->empty() ? language : "en";
  if (language == "fr") return entry.fr.empty() ? "en" : language;
  return language;
}
}  // namespace

std::string_view lexiconOriginName(LexiconOrigin origin) {
  switch (origin) {
    case LexiconOrigin::Datasets: return "datasets";
    case LexiconOrigin::BuiltinFallback: return "builtin-fallback";
    case LexiconOrigin::Merged: return "merged";
  }
  return "merged";
}

std::string lexiconLoadJson(const Lexicon& lexicon) {
  JsonWriter w;
  w.beginObject();
  w.key("total").value(lexicon.entries->size());
  w.key("origin").value(lexiconOriginName(lexicon.origin));
  w.key("warning");
  // The key is already written, so exactly one value has to follow: null keeps the member present
  // when there is no warning.
  if (lexicon.warning) w.value(*lexicon.warning);
  else w.null();
  w.key("sources").beginObject();
  w.key("community").value(lexicon.composition.primary);
  w.key("builtin").value(lexicon.composition.builtin);
  w.key("official").value(lexicon.composition.supplementary);
  w.endObject();
  return w.endObject().take();
}

std::string lexiconCountsJson(const LexiconSearchIndex& index, std::string_view language) {
  JsonWriter w;
  w.beginObject();
  w.key("total").value(index.size());
  w.key("categories").beginArray();
  for (const CategoryCount& count : index.categoryCounts()) {
    w.beginObject();
    w.key("id").value(count.id);
    w.key("label").value(categoryLabel(count.id, language));
    w.key("count").value(count.count);
    w.endObject();
  }
  w.endArray();
  return w.endObject().take();
}

std::string lexiconSearchJson(const LexiconSearchIndex& index, const LexiconSearchResult& found,
                              std::string_view target, std::string_view language) {
  JsonWriter w;
  w.beginObject();
  w.key("total").value(found.total);
  w.key("results").beginArray();
  // `matched` runs parallel to `shown` after a folded search but stays empty after an exact one,
  // hence the size test before it is indexed.
  for (std::size_t k = 0; k < found.shown.size(); ++k) {
    const LexiconEntry& entry = index.entries()[found.shown[k]];
    const std::string_view display = renderingIn(entry, target);
    w.beginObject();
    w.key("fr").value(entry.fr);
    w.key("display").value(display);
    // The Spanish, Portuguese or alias form the query was found in, unless it is the one displayed.
    if (k < found.matched.size() && !found.matched[k].field.empty() && found.matched[k].form != display) {
      w.key("matched").beginObject();
      w.key("field").value(found.matched[k].field);
      w.key("form").value(found.matched[k].form);
      w.endObject();
    }
    w.key("displayLanguage").value(renderingLanguage(entry, target));
    w.key("category").value(entry.category);
    w.key("categoryLabel").value(categoryLabel(entry.category, language));
    w.key("aliases_fr").beginArray();
    for (std::string_view alias : entry.aliases()) w.value(alias);
    w.endArray();
    w.key("note").value(entry.note);
    w.endObject();
  }
  w.endArray();
  return w.endObject().take();
}

}  // namespace parlavista

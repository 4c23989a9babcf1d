/*
 * Writes the results of normalization and machine translation as JSON, with languages given by
 * name.
 */
#include <parlavista/engine_json.h>
#include <parlavista/json.h>

namespace parlavista {

std::string toJson(const NormalizationResult& result) {
  JsonWriter w;
  w.beginObject();
  w.key("normalized").value(result.normalized);
  w.key("detectedLanguage").value(languageName(result.detectedLanguage));
  return w.endObject().take();
}

std::string toJson(const std::optional<MtResult>& result) {
  JsonWriter w;
  // An absent translation is written as the literal null, so a reader can tell it from a result
  // with empty text.
  if (!result) return w.null().take();
  w.beginObject();
  w.key("text").value(result->text);
  w.key("effectiveTarget").value(languageName(result->effectiveTarget));
  return w.endObject().take();
}

std::string toJson(LanguageCode code) { return jsonString(languageName(code)); }

}  // namespace parlavista

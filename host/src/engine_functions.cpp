// The engine functions of the page's engine namespace. Adding one is one line
// in registerEngineFunctions.
#include "engine_registry.h"

#include "parlavista/categories.h"
#include "parlavista/json.h"
#include "parlavista/language.h"
#include "parlavista/lexicon.h"
#include "parlavista/lexicon_search.h"
#include "parlavista/mt_client.h"
#include "parlavista/normalize.h"
#include "parlavista/phrases.h"

namespace parlavista::host {

namespace {

// Reads a language parameter and accepts only what parseLanguageCode knows. The fallback goes
// through the same parse, so each caller must pass a known code such as "fr" or the default itself
// would raise the error.
LanguageCode language(const BridgeParams& params, const char* key, std::string_view fallback) {
  const std::string_view name = params.string(key, fallback);
  if (auto code = parseLanguageCode(name)) return *code;
  throw BridgeError("unknown language \"" + std::string(name) + "\"");
}

// The search index over the loaded lexicon, prepared once.
const LexiconSearchIndex& lexiconIndex() {
  // A function-local static is built by the first call that gets here, and C++ makes concurrent
  // first calls wait for it, which matters because engine functions run on worker threads. If
  // building throws, nothing is kept and the next call tries again; once built, it stays for the
  // rest of the run.
  static const LexiconSearchIndex index(loadLexicon()->entries);
  return index;
}

// The language is handed to categoryLabel as given, without the check in language(), so this
// function itself raises no unknown-language error.
std::string categoryLabelCall(const BridgeParams& params) {
  return jsonString(categoryLabel(params.string("id"), params.string("language", "fr")));
}

std::string loadLexiconCall(const BridgeParams&) {
  const auto lexicon = loadLexicon();
  std::string out = "{\"total\":" + std::to_string(lexicon->entries->size()) + ",\"origin\":";
  // Every origin other than the built-in fallback is reported as "datasets".
  out += lexicon->origin == LexiconOrigin::BuiltinFallback ? "\"builtin\"" : "\"datasets\"";
  out += ",\"warning\":";
  out += lexicon->warning ? jsonString(*lexicon->warning) : "null";
  return out + "}";
}

// [{id, label}] in category-table order; needs no loaded lexicon.
std::string categoryTableCall(const BridgeParams& params) {
  // Parsing the code and turning it back into its name means that categoryLabel only gets names
  // that passed the check.
  const std::string_view interfaceLanguage = languageName(language(params, "language", "fr"));
  std::string out = "[";
  for (const Category& category : CategoryTable) {
    // The opening bracket alone has size 1, so the comma is skipped for the first category and
    // written before each later one.
    if (out.size() > 1) out += ',';
    out += "{\"id\":" + jsonString(category.id) + ",\"label\":" +
           jsonString(categoryLabel(category.id, interfaceLanguage)) + "}";
  }
  return out + "]";
}

// {total, categories: [{id, label, count}]} in category-table order.
std::string lexiconCountsCall(const BridgeParams& params) {
  // The language is checked before the index is fetched, so a bad code fails without building it.
  const std::string_view interfaceLanguage = languageName(language(params, "language", "fr"));
  const LexiconSearchIndex& index = lexiconIndex();
  std::string out = "{\"total\":" + std::to_string(index.size()) + ",\"categories\":[";
  // A flag is needed here because the header text already makes the string longer than one
  // character, which rules out the size test used in categoryTableCall.
  bool first = true;
  for (const CategoryCount& count : index.categoryCounts()) {
    if (!first) out += ',';
    first = false;
    out += "{\"id\":" + jsonString(count.id) + ",\"label\":" +
           jsonString(categoryLabel(count.id, interfaceLanguage)) + ",\"count\":" + std::to_string(count.count) + "}";
  }
  return out + "]}";
}

// {total, results: [{fr, display, category, categoryLabel, aliases_fr, note}]}.
std::string lexiconSearchCall(const BridgeParams& params) {
  const std::string_view target = languageName(language(params, "target", "en"));
  const std::string_view interfaceLanguage = languageName(language(params, "language", "fr"));
  const auto limit = params.integer("limit", static_cast<std::int64_t>(kLexiconShownResults));
  // This has to be tested while the value is still signed: cast to a 64-bit size_t, -1 would
  // become 18446744073709551615 and act as no limit. Zero is accepted.
  if (limit < 0) throw BridgeError("limit must not be negative");
  const LexiconSearchIndex& index = lexiconIndex();
  const LexiconSearchResult found =
      index.search(params.string("query", ""), params.string("category", "all"), static_cast<std::size_t>(limit));
  // The total comes from the search result, not from the number of rows written below, so the two
  // can differ.
  std::string out = "{\"total\":" + std::to_string(found.total) + ",\"results\":[";
  for (std::size_t i = 0; i < found.shown.size(); ++i) {
    // The shown values are positions in this index's own entries, so they must be looked up in the
    // same index that ran the search.
    const LexiconEntry& entry = index.entries()[found.shown[i]];
    if (i) out += ',';
    out += "{\"fr\":" + jsonString(entry.fr) + ",\"display\":" + jsonString(renderingIn(entry, target)) +
           ",\"category\":" + jsonString(entry.category) +
           ",\"categoryLabel\":" + jsonString(categoryLabel(entry.category, interfaceLanguage)) + ",\"aliases_fr\":[";
    for (std::size_t a = 0; a < entry.aliases().size(); ++a) {
      if (a) out += ',';
      appendJsonString(out, entry.aliases()[a]);
    }
    out += "],\"note\":" + jsonString(entry.note) + "}";
  }
  return out + "]}";
}

// {text, effectiveTarget} or null when the endpoint gave nothing.
std::string machineTranslationCall(const BridgeParams& params) {
  const LanguageCode target = language(params, "target", "en");
  // The target must be a known code, but the source is passed on as text so that "auto" can reach
  // the client.
  auto pending = sharedMtClient().requestMachineTranslation(std::string(params.string("text")),
                                                            params.string("source", "auto"), target);
  // The calling thread stays here until the request has ended.
  const std::optional<MtResult> result = pending.get();
  if (!result) return "null";
  // The target is reported from the result instead of repeating the requested one, so the page
  // sees which language it actually got.
  return "{\"text\":" + jsonString(result->text) + ",\"effectiveTarget\":" +
         jsonString(languageName(result->effectiveTarget)) + "}";
}

// {normalized, detectedLanguage}; `language` is "auto" or a language code.
std::string normalizeChatCall(const BridgeParams& params) {
  // The language stays plain text here, so "auto" is not put through parseLanguageCode.
  const NormalizationResult result = normalizeChat(params.string("text"), params.string("language", "auto"));
  return "{\"normalized\":" + jsonString(result.normalized) + ",\"detectedLanguage\":" +
         jsonString(languageName(result.detectedLanguage)) + "}";
}

std::string detectSourceLanguageCall(const BridgeParams& params) {
  return jsonString(languageName(detectSourceLanguage(params.string("text"))));
}

// The text with every chat phrase rendered in `target`.
std::string renderPhrasePatternsCall(const BridgeParams& params) {
  return jsonString(renderPhrasePatterns(params.string("text"), language(params, "target", "en")));
}

}  // namespace

// The page calls these as "engine." plus the name given here, so renaming one breaks its callers.
// Each function returns finished JSON text, which must be valid because it becomes the reply's
// result, and signals failure by throwing.
void registerEngineFunctions(EngineRegistry& registry) {
  registry.add("categoryLabel", categoryLabelCall);
  registry.add("categoryTable", categoryTableCall);
  registry.add("loadLexicon", loadLexiconCall);
  registry.add("lexiconCounts", lexiconCountsCall);
  registry.add("lexiconSearch", lexiconSearchCall);
  registry.add("requestMachineTranslation", machineTranslationCall);
  registry.add("normalizeChat", normalizeChatCall);
  registry.add("detectSourceLanguage", detectSourceLanguageCall);
  registry.add("renderPhrasePatterns", renderPhrasePatternsCall);
}

}  // namespace parlavista::host

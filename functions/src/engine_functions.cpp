// The engine functions of the table, by name. Adding one is one line in
// registerEngineFunctions.
#include "parlavista/engine_functions.h"

#include "parlavista/categories.h"
#include "parlavista/engine_error.h"
#include "parlavista/engine_json.h"
#include "parlavista/intelligibility.h"
#include "parlavista/json.h"
#include "parlavista/language.h"
#include "parlavista/lexicon.h"
#include "parlavista/lexicon_json.h"
#include "parlavista/lexicon_search.h"
#include "parlavista/mt_client.h"
#include "parlavista/normalize.h"
#include "parlavista/offline.h"
#include "parlavista/phrases.h"
#include "parlavista/pipeline.h"
#include "parlavista/services.h"

#include <iostream>

namespace parlavista {

namespace {

LanguageCode language(const FunctionParams& params, const char* key, std::string_view fallback) {
  const std::string_view name = params.string(key, fallback);
  if (auto code = parseLanguageCode(name)) return *code;
  throw FunctionError(FunctionErrorCode::BadParameters, "unknown language \"" + std::string(name) + "\"");
}

// A source setting: "auto" or a language code.
SourceLanguage sourceLanguage(const FunctionParams& params, std::string_view fallback) {
  const std::string_view name = params.string("source", fallback);
  if (auto source = parseSourceLanguage(name)) return *source;
  throw FunctionError(FunctionErrorCode::BadParameters, "unknown language \"" + std::string(name) + "\"");
}

// The reason a machine translation came back null, without the text.
void logFailure(const EngineLog& log, std::string_view function, const MtFailure& failure) {
  log(std::string(function) + ": mt: " + failure.message);
}

std::string categoryLabelCall(const FunctionParams& params) {
  return jsonString(categoryLabel(params.string("id"), params.string("language", "fr")));
}

// {total, origin, warning, sources}.
std::string loadLexiconCall(Services& services, const FunctionParams&) { return lexiconLoadJson(*services.lexicon()); }

// [{id, label}] in category-table order; needs no loaded lexicon.
std::string categoryTableCall(const FunctionParams& params) {
  const std::string_view interfaceLanguage = languageName(language(params, "language", "fr"));
  std::string out = "[";
  for (const Category& category : CategoryTable) {
    if (out.size() > 1) out += ',';
    out += "{\"id\":" + jsonString(category.id) +
           ",\"label\":" + jsonString(categoryLabel(category.id, interfaceLanguage)) + "}";
  }
  return out + "]";
}

// {total, categories: [{id, label, count}]} in category-table order.
std::string lexiconCountsCall(Services& services, const FunctionParams& params) {
  return lexiconCountsJson(*services.lexiconSearchIndex(), languageName(language(params, "language", "fr")));
}

// {total, results: [{fr, display, category, categoryLabel, aliases_fr, note, matched?}]}: the
// exact matches first, then those found without accents.
std::string lexiconSearchCall(Services& services, const FunctionParams& params) {
  const std::string_view target = languageName(language(params, "target", "en"));
  const std::string_view interfaceLanguage = languageName(language(params, "language", "fr"));
  const auto limit = params.integer("limit", static_cast<std::int64_t>(kLexiconShownResults));
  if (limit < 0) throw FunctionError(FunctionErrorCode::BadParameters, "limit must not be negative");
  const LexiconSearchIndex& index = *services.lexiconSearchIndex();
  const LexiconSearchResult found = index.search(params.string("query", ""), params.string("category", "all"),
                                                 static_cast<std::size_t>(limit), LexiconMatching::AlsoFolded);
  return lexiconSearchJson(index, found, target, interfaceLanguage);
}

// {text, effectiveTarget} or null when the endpoint gave nothing. Goes through
// the result cache, under the key of a request made without lexicon
// protection: the key names exactly the text sent. Answers from the client's
// own thread when the request ends, so no bridge worker waits for it.
void machineTranslationCall(Services& services, const EngineLog& log, const FunctionParams& params, EngineReply reply) {
  const LanguageCode target = language(params, "target", "en");
  const SourceLanguage source = sourceLanguage(params, "auto");
  const std::string_view text = params.string("text");
  services.requestCachedMachineTranslation(mtCacheKeyWithoutLexicon(source, target, text), std::string(text), source,
                                           target, [reply, log](MtOutcome result) {
                                             if (!result)
                                               logFailure(log, "requestMachineTranslation", result.failure());
                                             reply.resolve(toJson(result));
                                           });
}

// {normalized, detectedLanguage}; `language` is "auto" or a language code
// (another text is the engine's unknown-language error, as it always was).
std::string normalizeChatCall(const FunctionParams& params) {
  const std::string_view name = params.string("language", "auto");
  const std::optional<SourceLanguage> language = parseSourceLanguage(name);
  if (!language) throw EngineError(EngineErrorCode::UnknownLanguage, "unknown language \"" + std::string(name) + "\"");
  return toJson(normalizeChat(params.string("text"), *language));
}

std::string detectSourceLanguageCall(const FunctionParams& params) {
  return toJson(detectSourceLanguage(params.string("text")));
}

// The text with every chat phrase rendered in `target`.
std::string renderPhrasePatternsCall(const FunctionParams& params) {
  return jsonString(renderPhrasePatterns(params.string("text"), language(params, "target", "en")));
}

// The intelligibility report of a chat line, judged against the loaded
// lexicon. `machineResult` is the pipeline's answer or null; without a
// `target` the untranslated-words signal is off.
std::string assessIntelligibilityCall(Services& services, const FunctionParams& params) {
  const SourceLanguage source = sourceLanguage(params, "auto");
  std::optional<LanguageCode> target;
  if (params.has("target")) target = language(params, "target", "");
  std::optional<std::string_view> machineResult;
  if (params.has("machineResult")) machineResult = params.string("machineResult");
  return toJson(assessIntelligibility(services, params.string("text"), source, services.lexicon()->entries,
                                      machineResult, target));
}

// The translation of a chat line: a string, or null when the machine
// translation failed. The page passes text, source, target and `useLexicon`
// (the lexicon is used unless it is exactly false); the entries are the
// loaded lexicon's, on this side of the bridge.
// The answer comes when the machine translation does; no worker waits for it.
void translateChatLineCall(Services& services, const EngineLog& log, const FunctionParams& params, EngineReply reply) {
  const LanguageCode target = language(params, "target", "en");
  const SourceLanguage source = sourceLanguage(params, "auto");
  const ChatLineOptions options{.useLexicon = params.boolean("useLexicon") != false};
  translateChatLine(services, params.string("text"), services.lexicon()->entries, source, target, options,
                    [reply, log](ChatLineOutcome result) {
                      if (result.failure) logFailure(log, "translateChatLine", *result.failure);
                      reply.resolve(result.text ? jsonString(*result.text) : "null");
                    });
}

// The offline translation of a chat line, as a string. The entries stay on the
// engine side: the working list is chosen from the loaded lexicon and the
// published entries, and indexed once.
std::string translateOfflineCall(Services& services, const FunctionParams& params) {
  const SourceLanguage source = sourceLanguage(params, "fr");
  const LanguageCode target = language(params, "target", "en");
  return jsonString(translateOffline(services, params.string("text"), services.lexicon()->entries, source, target));
}

}  // namespace

void registerEngineFunctions(EngineRegistry& registry, Services& services, EngineLog log) {
  if (!log) {
    // One write a line, so that lines from several threads do not mix.
    log = [](std::string_view line) { std::cerr << ("parlavista: " + std::string(line) + "\n") << std::flush; };
  }
  // Functions that use the services get them bound here.
  const auto with = [&services](std::string (*call)(Services&, const FunctionParams&)) -> EngineFunction {
    return [&services, call](const FunctionParams& params) { return call(services, params); };
  };
  registry.add("categoryLabel", categoryLabelCall);
  registry.add("categoryTable", categoryTableCall);
  registry.add("loadLexicon", with(loadLexiconCall));
  registry.add("lexiconCounts", with(lexiconCountsCall));
  registry.add("lexiconSearch", with(lexiconSearchCall));
  registry.addAsync("requestMachineTranslation", [&services, log](const FunctionParams& params, EngineReply reply) {
    machineTranslationCall(services, log, params, std::move(reply));
  });
  registry.add("normalizeChat", normalizeChatCall);
  registry.add("detectSourceLanguage", detectSourceLanguageCall);
  registry.add("renderPhrasePatterns", renderPhrasePatternsCall);
  registry.add("assessIntelligibility", with(assessIntelligibilityCall));
  registry.addAsync("translateChatLine", [&services, log](const FunctionParams& params, EngineReply reply) {
    translateChatLineCall(services, log, params, std::move(reply));
  });
  registry.add("translateOffline", with(translateOfflineCall));
}

}  // namespace parlavista

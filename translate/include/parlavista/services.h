// The program's services: the one machine-translation client with its result
// cache, the one lexicon load with its published entries and search index, and
// everything the translations keep between calls (the term index of each entry
// list, compiled term and placeholder patterns, the heuristics' vocabulary).
//
// Each program's main builds one Services object, with its settings (where the
// datasets come from, which endpoint to call), and hands it to whatever needs
// it: the command-line subcommands, the bridge's engine functions. Nothing is
// process-wide, so the settings can never be applied too late, and tests build
// as many independent sets of services as they like.
//
// Every member may be used from any thread.
#pragma once

#include <parlavista/chat_word_sets.h>
#include <parlavista/intelligibility.h>
#include <parlavista/language.h>
#include <parlavista/lexicon.h>
#include <parlavista/lexicon_search.h>
#include <parlavista/mt_cache.h>
#include <parlavista/mt_client.h>
#include <parlavista/once.h>
#include <parlavista/placeholders.h>
#include <parlavista/term_pattern.h>

#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace parlavista {

class TermIndex;

struct ServicesOptions {
  // Where the lexicon is read from; null: the project's assets folder.
  std::shared_ptr<const DatasetSource> datasets;
  // Receives the warning of a load that fell back to the built-in entries;
  // null: standard error.
  WarningSink warn;
  // The machine-translation endpoint (default: from the environment).
  MtClientOptions mt;
};

class Services {
 public:
  explicit Services(ServicesOptions options = {});
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // --- machine translation ---------------------------------------------
  MtClient& mtClient() { return client_; }
  MtResultCache& mtCache() { return cache_; }
  // The cached request every translation goes through (see
  // requestCachedMachineTranslation in mt_cache.h): a hit answers at once and
  // sends nothing; a successful answer is stored under `key`.
  // The future gives the result or the failure with its reason.
  std::future<MtOutcome> requestCachedMachineTranslation(const std::string& key, std::string text,
                                                         SourceLanguage source, LanguageCode target);
  // The same with a completion callback, so that nothing waits for the network.
  void requestCachedMachineTranslation(const std::string& key, std::string text, SourceLanguage source,
                                       LanguageCode target, MtCallback done);

  // --- lexicon ------------------------------------------------------------
  // The lexicon, loaded on first use; concurrent and later callers share the
  // one load and its result.
  std::shared_ptr<const Lexicon> lexicon();
  // The entries of the loaded lexicon when it was merged from the datasets;
  // null before the load and after a fallback to the built-in entries.
  std::shared_ptr<const EntryList> publishedEntries() const { return published_.get(); }
  // The search index over the loaded lexicon, prepared on first use.
  std::shared_ptr<const LexiconSearchIndex> lexiconSearchIndex();

  // --- translation ----------------------------------------------------------
  // The working entry list for entries handed to a translation (see
  // workingEntryList), judged against the published entries. The list made of
  // the base term table and a small handed list is kept and reused while the
  // same handed list comes back.
  std::shared_ptr<const EntryList> workingEntries(const std::shared_ptr<const EntryList>& handed);
  // The term index of an entry list, built on first use and kept for the
  // lists in use (the last few). Both translators ask it.
  std::shared_ptr<const TermIndex> termIndex(const std::shared_ptr<const EntryList>& entries);
  // Patterns built from terms, compiled on first use and kept.
  TermPatternStore& termPatterns() { return termPatterns_; }
  // The patterns that find placeholders in a translated text.
  RestorePatterns& restorePatterns() { return restorePatterns_; }
  // The intelligibility heuristics' known vocabulary of an entry list (null:
  // empty), built on first use and kept while that list is the last asked for.
  std::shared_ptr<const WordSet> knownVocabulary(const std::shared_ptr<const EntryList>& entries);
  // Loads the lexicon and builds what the first translation and the first
  // lexicon search would otherwise build while the player waits: the term
  // index of the lexicon's entries, the search index and the phrase table;
  // the network library loads meanwhile on a thread of its own. Safe to run
  // on its own thread beside the engine calls.
  void prepareTranslation();

 private:
  PublishedEntries published_;
  LexiconLoader loader_;
  MtResultCache cache_;
  MtClient client_;
  OnceValue<std::shared_ptr<const LexiconSearchIndex>> search_;

  std::mutex translationMutex_;
  std::shared_ptr<const EntryList> lastHanded_, lastCombined_;
  std::vector<std::shared_ptr<const TermIndex>> indexes_;  // most recently used last
  TermPatternStore termPatterns_;
  RestorePatterns restorePatterns_;
  std::mutex vocabularyMutex_;
  std::weak_ptr<const EntryList> vocabularyList_;
  bool vocabularyOfNone_ = false;
  std::shared_ptr<const WordSet> vocabulary_;
};

// assessIntelligibility with the lexicon's entry list (null: empty), whose
// known vocabulary the services object builds once per list.
IntelligibilityReport assessIntelligibility(Services& services, std::string_view text, SourceLanguage source,
                                            const std::shared_ptr<const EntryList>& entries,
                                            std::optional<std::string_view> machineResult,
                                            std::optional<LanguageCode> target);

}  // namespace parlavista

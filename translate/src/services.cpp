#include "parlavista/services.h"

#include "parlavista/intelligibility.h"
#include "parlavista/term_index.h"
#include "parlavista/working_entries.h"

#include <parlavista/phrases.h>

#include <algorithm>
#include <iostream>

namespace parlavista {

namespace {

std::shared_ptr<const DatasetSource> datasetsOrDefault(std::shared_ptr<const DatasetSource> datasets) {
  if (datasets) return datasets;
  return std::make_shared<FolderDatasetSource>(defaultAssetsDir());
}

WarningSink warnOrDefault(WarningSink warn) {
  if (warn) return warn;
  return [](const std::string& message) { std::cerr << message << '\n'; };
}

}  // namespace

Services::Services(ServicesOptions options)
    : loader_(datasetsOrDefault(std::move(options.datasets)), warnOrDefault(std::move(options.warn)), &published_),
      client_(std::move(options.mt)) {}

// The client goes first (declared last): it aborts the requests still running,
// whose completions may store into the cache.
Services::~Services() = default;

std::future<MtOutcome> Services::requestCachedMachineTranslation(const std::string& key, std::string text,
                                                                 SourceLanguage source, LanguageCode target) {
  return parlavista::requestCachedMachineTranslation(client_, cache_, key, std::move(text), source, target);
}

void Services::requestCachedMachineTranslation(const std::string& key, std::string text, SourceLanguage source,
                                               LanguageCode target, MtCallback done) {
  parlavista::requestCachedMachineTranslation(client_, cache_, key, std::move(text), source, target, std::move(done));
}

std::shared_ptr<const Lexicon> Services::lexicon() { return loader_.load(); }

std::shared_ptr<const LexiconSearchIndex> Services::lexiconSearchIndex() {
  return search_.get([this] { return std::make_shared<const LexiconSearchIndex>(lexicon()->entries); });
}

std::shared_ptr<const EntryList> Services::workingEntries(const std::shared_ptr<const EntryList>& handed) {
  std::shared_ptr<const EntryList> working = workingEntryList(handed, publishedEntries());
  if (working == handed || working == publishedEntries() || !handed || handed->empty()) return working;
  // The base term table followed by the handed entries: a new list, kept so
  // that its index is built once.
  std::lock_guard lock(translationMutex_);
  if (lastHanded_ == handed) return lastCombined_;
  lastHanded_ = handed;
  lastCombined_ = std::move(working);
  return lastCombined_;
}

std::shared_ptr<const TermIndex> Services::termIndex(const std::shared_ptr<const EntryList>& entries) {
  constexpr std::size_t kKept = 4;
  // Built under the lock: concurrent first calls for one list wait for the
  // one build.
  std::lock_guard lock(translationMutex_);
  auto found = std::find_if(indexes_.begin(), indexes_.end(),
                            [&](const auto& index) { return index->sharedEntries() == entries; });
  if (found != indexes_.end()) {
    std::rotate(found, found + 1, indexes_.end());
    return indexes_.back();
  }
  if (indexes_.size() == kKept) indexes_.erase(indexes_.begin());
  indexes_.push_back(std::make_shared<const TermIndex>(entries));
  return indexes_.back();
}

std::shared_ptr<const WordSet> Services::knownVocabulary(const std::shared_ptr<const EntryList>& entries) {
  std::lock_guard lock(vocabularyMutex_);
  // A list that has ended cannot be locked, so a new list at its address is
  // never taken for it.
  const bool same = vocabulary_ && (entries ? vocabularyList_.lock() == entries : vocabularyOfNone_);
  if (!same) {
    vocabulary_ = std::make_shared<const WordSet>(
        entries ? buildKnownVocabulary(std::span<const LexiconEntry>(entries->begin(), entries->end()))
                : buildKnownVocabulary({}));
    vocabularyList_ = entries;
    vocabularyOfNone_ = !entries;
  }
  return vocabulary_;
}

void Services::prepareTranslation() {
  client_.loadNetworkLibraryInBackground();
  termIndex(workingEntries(lexicon()->entries));
  lexiconSearchIndex();
  phrasePatternTable();  // every line of every pair goes through it
}

IntelligibilityReport assessIntelligibility(Services& services, std::string_view text, SourceLanguage source,
                                            const std::shared_ptr<const EntryList>& entries,
                                            std::optional<std::string_view> machineResult,
                                            std::optional<LanguageCode> target) {
  return assessIntelligibility(text, source, *services.knownVocabulary(entries), machineResult, target);
}

}  // namespace parlavista

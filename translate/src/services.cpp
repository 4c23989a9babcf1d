#include "parlavista/services.h"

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

std::future<std::optional<MtResult>> Services::requestCachedMachineTranslation(const std::string& key,
                                                                               std::string text,
                                                                               std::string_view source,
                                                                               LanguageCode target) {
  return parlavista::requestCachedMachineTranslation(client_, cache_, key, std::move(text), source, target);
}

void Services::requestCachedMachineTranslation(const std::string& key, std::string text, std::string_view source,
                                               LanguageCode target, MtCallback done) {
  parlavista::requestCachedMachineTranslation(client_, cache_, key, std::move(text), source, target, std::move(done));
}

std::shared_ptr<const Lexicon> Services::lexicon() { return loader_.load(); }

std::shared_ptr<const LexiconSearchIndex> Services::lexiconSearchIndex() {
  std::call_once(searchOnce_, [this] { search_ = std::make_shared<const LexiconSearchIndex>(lexicon()->entries); });
  return search_;
}

}  // namespace parlavista

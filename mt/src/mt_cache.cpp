/*
 * Answers translation requests from memory where it can and passes the rest to the client. A list
 * keeps entries in the order they were first stored, a map finds them by key, and one mutex guards
 * both. A miss stores its result from the client's worker thread, so the cache must outlive every
 * request made with it.
 */
#include "parlavista/mt_cache.h"

#include <memory>
#include <utility>

namespace parlavista {

std::optional<MtResult> MtResultCache::lookup(std::string_view key) const {
  std::lock_guard lock(mutex_);
  auto it = index_.find(key);
  if (it == index_.end()) return std::nullopt;
  // Copied under the lock, so a later eviction cannot touch it. A hit does not change the eviction
  // order.
  return it->second->second;
}

void MtResultCache::store(const std::string& key, MtResult result) {
  std::lock_guard lock(mutex_);
  if (auto it = index_.find(key); it != index_.end()) {
    // A key stored again keeps its old place in the order.
    it->second->second = std::move(result);
    return;
  }
  if (order_.size() >= kCapacity) {
    // The index entry goes first, because its key views the string that pop_front destroys.
    index_.erase(std::string_view(order_.front().first));
    order_.pop_front();
  }
  order_.emplace_back(key, std::move(result));
  auto last = std::prev(order_.end());
  // The map's key views the string owned by the list node, which never moves.
  index_.emplace(std::string_view(last->first), last);
}

std::size_t MtResultCache::size() const {
  std::lock_guard lock(mutex_);
  return order_.size();
}

namespace {

std::string joinKey(std::string_view prefix, SourceLanguage setting, LanguageCode target, std::string_view text) {
  std::string key;
  const std::string_view source = setting.name();
  const std::string_view targetName = languageName(target);
  // The 2 counts the separators. The text comes last, so a | inside it cannot shift the other
  // fields.
  key.reserve(prefix.size() + source.size() + targetName.size() + text.size() + 2);
  key.append(prefix).append(source).append("|").append(targetName).append("|").append(text);
  return key;
}

}  // namespace

std::string mtCacheKeyWithoutLexicon(SourceLanguage source, LanguageCode target, std::string_view chatBody) {
  return joinKey("nolx|", source, target, chatBody);
}

std::string mtCacheKeyWithLexicon(SourceLanguage source, LanguageCode target, std::string_view workingText) {
  return joinKey("", source, target, workingText);
}

void requestCachedMachineTranslation(MtClient& client, MtResultCache& cache, const std::string& key, std::string text,
                                     SourceLanguage source, LanguageCode target, MtCallback done) {
  // A hit runs the callback on the caller's thread before this returns; a miss runs it later on a
  // worker thread.
  if (auto hit = cache.lookup(key)) {
    if (done) done(std::move(*hit));
    return;
  }
  client.requestMachineTranslation(std::move(text), source, target,
                                   [&cache, key, done = std::move(done)](MtOutcome result) {
                                     // Failures are not stored, so the next request for the key
                                     // tries again.
                                     if (result) cache.store(key, *result);
                                     if (done) done(std::move(result));
                                   });
}

std::future<MtOutcome> requestCachedMachineTranslation(MtClient& client, MtResultCache& cache, const std::string& key,
                                                       std::string text, SourceLanguage source, LanguageCode target) {
  auto promise = std::make_shared<std::promise<MtOutcome>>();
  auto future = promise->get_future();
  requestCachedMachineTranslation(client, cache, key, std::move(text), source, target,
                                  [promise](MtOutcome result) { promise->set_value(std::move(result)); });
  return future;
}

}  // namespace parlavista

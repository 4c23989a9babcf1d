// The machine-translation result cache and the cached request every
// translation goes through.
//
// Players repeat the same chat lines (recruitment and trade announcements), so
// each answer of the endpoint is kept: a repeated line costs one map lookup and
// no network traffic. The cache holds the last 300 distinct requests in
// insertion order and drops the oldest first; a hit does not refresh an entry.
#pragma once

#include "parlavista/language.h"
#include "parlavista/mt_client.h"

#include <cstddef>
#include <future>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace parlavista {

class MtResultCache {
 public:
  static constexpr std::size_t kCapacity = 300;

  MtResultCache() = default;
  MtResultCache(const MtResultCache&) = delete;
  MtResultCache& operator=(const MtResultCache&) = delete;

  // The stored result, or nothing. Does not change the entry's place.
  std::optional<MtResult> lookup(std::string_view key) const;
  // Stores a result. A key already present gets the new value and keeps its
  // place; a new key, when the cache is full, first evicts the entry stored
  // earliest.
  void store(const std::string& key, MtResult result);

  std::size_t size() const;

 private:
  using Entry = std::pair<std::string, MtResult>;
  mutable std::mutex mutex_;
  std::list<Entry> order_;                                                  // oldest first
  std::unordered_map<std::string_view, std::list<Entry>::iterator> index_;  // views into order_
};

// Key of a request made without lexicon protection: "nolx|" + source + "|" +
// target + "|" + the chat text with its chat prefix removed.
std::string mtCacheKeyWithoutLexicon(SourceLanguage source, LanguageCode target, std::string_view chatBody);
// Key of a request made with lexicon protection: source + "|" + target + "|" +
// the working text after placeholder substitution.
std::string mtCacheKeyWithLexicon(SourceLanguage source, LanguageCode target, std::string_view workingText);

// The cached request: a hit gives the stored result at once and sends nothing;
// a miss starts `requestMachineTranslation` and stores a successful result
// under `key` when it arrives (a failure is not stored, so the next attempt
// sends a new request; the caller gets the failure with its reason). Overlapping misses for one key each send a
// request; the one that finishes last leaves its value in the cache. Throws like requestMachineTranslation on a miss
// with text that is not well-formed UTF-8.
std::future<MtOutcome> requestCachedMachineTranslation(MtClient& client, MtResultCache& cache, const std::string& key,
                                                       std::string text, SourceLanguage source, LanguageCode target);
// The same with a completion callback: called at once on the caller's thread
// for a hit, else once on the client's worker thread (after the cache is
// updated), so nothing waits for the network.
void requestCachedMachineTranslation(MtClient& client, MtResultCache& cache, const std::string& key, std::string text,
                                     SourceLanguage source, LanguageCode target, MtCallback done);

}  // namespace parlavista

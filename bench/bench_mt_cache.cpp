// Machine-translation cache: a repeated chat line must cost one map lookup.
#include <parlavista/mt_cache.h>
#include <parlavista/mt_client.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace parlavista;

// An 80-character recruitment line, the kind players repeat.
const std::string kLine = "Salut a tous, groupe pour le donjon des Bouftous, il reste 2 places, mp moi vite";

// Stores kCapacity distinct keys into an empty cache, filling it exactly, so no key returned here
// has been pushed out. The number appended to kLine is what keeps the keys apart; equal texts
// would share one entry and leave the cache short of full.
std::vector<std::string> fullCache(MtResultCache& cache) {
  std::vector<std::string> keys;
  for (int i = 0; i < static_cast<int>(MtResultCache::kCapacity); ++i) {
    keys.push_back(
        mtCacheKeyWithLexicon(SourceLanguage::automatic(), LanguageCode::en, kLine + " #" + std::to_string(i)));
    cache.store(keys.back(), MtResult{"Hi all, group for the dungeon", LanguageCode::en});
  }
  return keys;
}

void BM_MtCacheLookupHit(benchmark::State& state) {
  MtResultCache cache;
  auto keys = fullCache(cache);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cache.lookup(keys[i]));
    // Wraps after the last key, so every lookup hits and the hits are spread over the whole cache
    // instead of one entry.
    i = (i + 1) % keys.size();
  }
}
BENCHMARK(BM_MtCacheLookupHit);

void BM_MtCacheLookupMiss(benchmark::State& state) {
  MtResultCache cache;
  fullCache(cache);
  // Same languages as the stored keys but kLine without its " #0" style suffix, a text fullCache
  // never stores.
  const std::string missing = mtCacheKeyWithLexicon(SourceLanguage::automatic(), LanguageCode::en, kLine);
  for (auto _ : state) benchmark::DoNotOptimize(cache.lookup(missing));
}
BENCHMARK(BM_MtCacheLookupMiss);

// Storing into a full cache: every store evicts the oldest entry.
void BM_MtCacheStoreEvicting(benchmark::State& state) {
  MtResultCache cache;
  fullCache(cache);
  std::vector<std::string> keys;
  // The key count must exceed the capacity: once the index wraps to 0, that key has to be evicted
  // already, or the store would overwrite instead of evict.
  for (int i = 0; i < 1000; ++i)
    keys.push_back(mtCacheKeyWithLexicon(LanguageCode::fr, LanguageCode::en, kLine + std::to_string(i)));
  std::size_t i = 0;
  for (auto _ : state) {
    cache.store(keys[i], MtResult{"Hi all", LanguageCode::en});
    i = (i + 1) % keys.size();
  }
}
BENCHMARK(BM_MtCacheStoreEvicting);

void BM_MtRequestTarget(benchmark::State& state) {
  // The suffix adds a two-byte and a four-byte UTF-8 character. The concatenation sits inside the
  // loop, so its cost is part of the figure.
  for (auto _ : state) benchmark::DoNotOptimize(mtRequestTarget(kLine + " ça va ? 🎉", "auto", "en"));
}
BENCHMARK(BM_MtRequestTarget);

}  // namespace

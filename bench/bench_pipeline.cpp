// The translation pipeline's own work per chat line, with the endpoint
// answered from the cache, over a few hundred chat lines in the four
// languages; with the shipped lexicon and with a synthetic 19,000-entry one.
// Also: the term index's build time and memory, and the literal reference
// (every form of every entry tried) on a few lines for comparison.
#include <parlavista/pipeline.h>
#include <parlavista/services.h>
#include <parlavista/term_index.h>
#include <parlavista/term_pattern.h>
#include <parlavista/text.h>

#include "literal_lexicon.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace parlavista;
using Clock = std::chrono::steady_clock;

// 300 distinct chat lines taken evenly from the chat and phrase corpora (the
// cache holds 300 answers, so every line is answered from it).
std::vector<std::string> corpus() {
  std::vector<std::string> all;
  for (const char* name : {"chat-lines.txt", "phrase-lines.txt"}) {
    std::ifstream in(std::string(PARLAVISTA_CORPUS_DIR) + "/" + name);
    for (std::string line; std::getline(in, line);)
      if (!line.empty() && std::find(all.begin(), all.end(), line) == all.end()) all.push_back(line);
  }
  std::vector<std::string> lines;
  const std::size_t wanted = std::min<std::size_t>(300, all.size());
  for (std::size_t i = 0; i < wanted; ++i) lines.push_back(all[i * all.size() / wanted]);
  return lines;
}

// CPU time of the calling thread: the machine running the benchmarks may be
// busy, and a cached line is handled entirely on the calling thread.
double threadMicros() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

ServicesOptions offline() {
  ServicesOptions options;
  options.mt.endpoint = "http://127.0.0.1:9";  // never reached: every answer is cached
  options.warn = [](const std::string&) {};
  return options;
}

std::shared_ptr<const EntryList> shippedEntries() {
  static const std::shared_ptr<const EntryList> list = [] {
    Services services(offline());
    return services.lexicon()->entries;
  }();
  return list;
}

// 19,000 entries of made-up words with the shape of the real lexicon: a
// quarter monsters, most with Spanish and Portuguese forms, a third with
// aliases, one in sixteen context-sensitive.
std::shared_ptr<const EntryList> syntheticEntries() {
  static const std::shared_ptr<const EntryList> list = [] {
    std::mt19937 random(2026);
    const std::vector<std::string> syllables = {"bou",  "ftou", "kra", "la",  "mou", "re",  "gob", "ball", "tof", "u",
                                                "dra",  "go",   "tur", "key", "ar",  "ak",  "ne",  "pi",   "ou",  "wa",
                                                "bbit", "cra",  "qué", "é",   "ño",  "ção", "ss",  "th",   "mi",  "zo"};
    auto word = [&] {
      std::string w;
      const int n = 2 + static_cast<int>(random() % 3);
      for (int i = 0; i < n; ++i) w += syllables[random() % syllables.size()];
      return w;
    };
    auto name = [&] {
      std::string n = word();
      n[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(n[0])));
      if (random() % 2) n += " " + word();
      return n;
    };
    const std::vector<std::string> categories = {"monster",
                                                 "monster",
                                                 "equipment",
                                                 "quests",
                                                 "trade_and_craft",
                                                 "spells_and_classes",
                                                 "chat",
                                                 "zones_and_locations"};
    auto entries = std::make_shared<EntryList>();
    entries->reserve(19000);
    for (int i = 0; i < 19000; ++i) {
      LexiconEntry entry;
      entry.fr = entries->keep(name());
      entry.en = entries->keep(name());
      if (random() % 20) {
        entry.es = entries->keep(name());
        entry.pt = entries->keep(name());
      }
      std::vector<std::string> aliases;
      if (random() % 3 == 0)
        for (int a = 0, n = 1 + static_cast<int>(random() % 3); a < n; ++a) aliases.push_back(word());
      entry.aliases_fr = entries->keep(aliases);
      entry.category = entries->keep(categories[random() % categories.size()]);
      entry.context_sensitive = random() % 16 == 0;
      entries->push_back(entry);
    }
    return std::shared_ptr<const EntryList>(entries);
  }();
  return list;
}

constexpr LanguageCode kTargets[] = {LanguageCode::en, LanguageCode::fr, LanguageCode::es, LanguageCode::pt};

// Per-line times of translateChatLine over the corpus, every answer cached
// beforehand (the working text comes back as it was sent). Reports the median
// and the 90th percentile per line.
void pipelinePerLine(benchmark::State& state, const std::shared_ptr<const EntryList>& entries) {
  Services services(offline());
  const std::vector<std::string> lines = corpus();
  const SourceLanguage source = SourceLanguage::automatic();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const LanguageCode target = kTargets[i % 4];
    const PreparedChatLine prepared = prepareChatLine(services, toUtf16(lines[i]), entries, source, target);
    if (prepared.outcome == PreparedChatLine::Outcome::Request)
      services.mtCache().store(chatLineCacheKey(prepared, source, target), MtResult{toUtf8(prepared.text), target});
  }
  std::vector<double> wall, cpu;
  std::size_t failed = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const auto started = Clock::now();
      const double startedCpu = threadMicros();
      auto result = translateChatLine(services, lines[i], entries, source, kTargets[i % 4]).get();
      cpu.push_back(threadMicros() - startedCpu);
      wall.push_back(std::chrono::duration<double, std::micro>(Clock::now() - started).count());
      if (!result) ++failed;
      benchmark::DoNotOptimize(result);
    }
  }
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  state.counters["lines"] = static_cast<double>(lines.size());
  state.counters["median_us"] = wall[wall.size() / 2];
  state.counters["cpu_median_us"] = cpu[cpu.size() / 2];
  state.counters["cpu_p90_us"] = cpu[cpu.size() * 9 / 10];
  state.counters["cpu_max_us"] = cpu.back();
  state.counters["failed"] = static_cast<double>(failed);
}

void BM_PipelineShippedLexicon(benchmark::State& state) { pipelinePerLine(state, shippedEntries()); }
BENCHMARK(BM_PipelineShippedLexicon)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PipelineSyntheticLexicon(benchmark::State& state) { pipelinePerLine(state, syntheticEntries()); }
BENCHMARK(BM_PipelineSyntheticLexicon)->Unit(benchmark::kMillisecond)->Iterations(3);

void termIndexBuild(benchmark::State& state, const std::shared_ptr<const EntryList>& entries) {
  TermIndex::Stats stats;
  for (auto _ : state) {
    TermIndex index(entries);
    stats = index.stats();
    benchmark::DoNotOptimize(index);
  }
  state.counters["entries"] = static_cast<double>(entries->size());
  state.counters["forms"] = static_cast<double>(stats.forms);
  state.counters["keys"] = static_cast<double>(stats.keys);
  state.counters["memory_MiB"] = static_cast<double>(stats.memoryBytes) / (1024.0 * 1024.0);
}

void BM_TermIndexBuildShipped(benchmark::State& state) { termIndexBuild(state, shippedEntries()); }
BENCHMARK(BM_TermIndexBuildShipped)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TermIndexBuildSynthetic(benchmark::State& state) { termIndexBuild(state, syntheticEntries()); }
BENCHMARK(BM_TermIndexBuildSynthetic)->Unit(benchmark::kMillisecond)->Iterations(3);

// Kept out of line, so that a profiler can count the searches alone.
[[gnu::noinline]] void searchLine(const TermIndex& index, std::u16string_view lower, std::u16string_view line,
                                  std::vector<TermIndex::FormId>& found) {
  index.formsInLowerText(lower, found);
  benchmark::DoNotOptimize(found.data());
  index.formsMatchingCaseless(line, found);
  benchmark::DoNotOptimize(found.data());
}

// The term index's own searches per corpus line: the substring search of the
// lower-cased line and the flag-i search of the line as written, as the
// lexicon steps ask them (thread CPU time per line, median over the lines).
void termIndexSearch(benchmark::State& state, const std::shared_ptr<const EntryList>& entries) {
  const TermIndex index(entries);
  std::vector<std::u16string> lines, lowered;
  for (const std::string& line : corpus()) {
    lines.push_back(toUtf16(line));
    lowered.push_back(toLowerJs(lines.back()));
  }
  std::vector<TermIndex::FormId> found;
  std::vector<double> total(lines.size());
  std::size_t rounds = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const double started = threadMicros();
      searchLine(index, lowered[i], lines[i], found);
      total[i] += threadMicros() - started;
    }
    ++rounds;
  }
  for (double& t : total) t /= static_cast<double>(rounds);
  std::sort(total.begin(), total.end());
  state.counters["lines"] = static_cast<double>(lines.size());
  state.counters["cpu_median_us"] = total[total.size() / 2];
  state.counters["cpu_p90_us"] = total[total.size() * 9 / 10];
}

void BM_TermIndexSearchShipped(benchmark::State& state) { termIndexSearch(state, shippedEntries()); }
BENCHMARK(BM_TermIndexSearchShipped)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_TermIndexSearchSynthetic(benchmark::State& state) { termIndexSearch(state, syntheticEntries()); }
BENCHMARK(BM_TermIndexSearchSynthetic)->Unit(benchmark::kMillisecond)->Iterations(20);

// The stages before the request for a few lines, with the index and with the
// literal reference, on the shipped lexicon.
const std::vector<std::string> kFewLines = {"dj bouftou royal ce soir, qui vient ?",
                                            "LF tank for Royal Gobball dungeon", "vendo [2x Jalató Real] barato"};

void prepareFew(benchmark::State& state, const LexiconView& lexicon) {
  for (auto _ : state) {
    TermPatternStore patterns;  // the literal reference builds every pattern on each call
    for (const std::string& line : kFewLines)
      benchmark::DoNotOptimize(
          prepareChatLine(toUtf16(line), lexicon, patterns, SourceLanguage::automatic(), LanguageCode::en, {}));
  }
  state.counters["lines"] = static_cast<double>(kFewLines.size());
}

void BM_PrepareFewLinesIndexed(benchmark::State& state) {
  prepareFew(state, *indexedLexicon(std::make_shared<const TermIndex>(shippedEntries())));
}
BENCHMARK(BM_PrepareFewLinesIndexed)->Unit(benchmark::kMillisecond);

void BM_PrepareFewLinesLiteral(benchmark::State& state) { prepareFew(state, LiteralLexicon(shippedEntries())); }
BENCHMARK(BM_PrepareFewLinesLiteral)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

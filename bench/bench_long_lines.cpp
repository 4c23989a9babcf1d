// Work on very long lines (a 1 MB paste): every row of every rule table and of
// the phrase table on its own, and every entry point (normalization,
// detection, phrases, the offline translator, the intelligibility report) on the whole line,
// at several lengths so that the growth with the length shows.
//
//   build/bench/parlavista-bench --benchmark_filter=LongLine
//
// BM_LongLineEveryRow runs each row once per line shape and reports the
// slowest rows (counters and a table on standard error).
#include <parlavista/intelligibility.h>
#include <parlavista/lexicon.h>
#include <parlavista/normalize.h>
#include <parlavista/offline.h>
#include <parlavista/phrases.h>
#include <parlavista/rule_registry.h>
#include <parlavista/rules.h>
#include <parlavista/services.h>
#include <parlavista/text.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace parlavista;

namespace {

constexpr std::size_t kMegabyte = std::size_t{1} << 20;

// The shapes of long line that made rows slow: chat words repeated (with and
// without a question mark anywhere), and one endless word without spaces.
struct Shape {
  const char* name;
  const char* unit;  // repeated to the length wanted
};
constexpr Shape kShapes[] = {
    {"words", "slt cc ça te dit un donjon ? alguien pa 150k tkt mdrrr ptdr lf1m dg pls vc vem cmg "},
    {"no-question", "ca te dit un ça vous dit des alguien pa busco grupo pt qqn pr dj Astrub "},
    {"no-spaces", "sltccçatedituntkmdrrrptdrcavousdit"},
};
constexpr std::size_t kShapeCount = sizeof kShapes / sizeof kShapes[0];

std::string lineOf(const Shape& shape, std::size_t bytes) {
  std::string line;
  line.reserve(bytes + 128);
  while (line.size() < bytes) line += shape.unit;
  // Cut at a character boundary.
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
  line.resize(end);
  return line;
}

struct RowTime {
  std::string where;  // table and row
  std::string shape;
  double seconds = 0;
};

// One row's pattern applied the way its table applies it.
template <typename Fn>
double timeOnce(Fn&& fn) {
  const auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LongLineEveryRow(benchmark::State& state) {
  std::vector<std::pair<std::string, RuleTable>> tables;
  for (const char* file : {PARLAVISTA_CHAT_RULE_FILE_NAMES})
    tables.emplace_back(file, RuleTable::embedded(chatTables(), file, computedReplacementsFor(file)));
  for (const char* path : {PARLAVISTA_TRANSLATE_RULE_PATHS}) {
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = std::string(path).substr(std::string(path).rfind('/') + 1);
    tables.emplace_back(name, RuleTable::parse(text, name));
  }
  const PhrasePatternTable& phrases = phrasePatternTable();
  std::vector<std::u16string> lines;
  for (const Shape& shape : kShapes) lines.push_back(toUtf16(lineOf(shape, kMegabyte)));

  std::vector<RowTime> times;
  for (auto _ : state) {
    times.clear();
    for (std::size_t s = 0; s < kShapeCount; ++s) {
      const std::u16string& line = lines[s];
      for (const auto& [file, table] : tables) {
        for (const RewriteRule& row : table.rows()) {
          const double t = timeOnce([&] { benchmark::DoNotOptimize(row.applyIfMatched(line)); });
          times.push_back({file + ":" + std::to_string(row.line), kShapes[s].name, t});
        }
      }
      for (const PhrasePattern& row : phrases) {
        const double t = timeOnce([&] {
          benchmark::DoNotOptimize(row.pattern.replaceIfMatched(
              line, [&](const rx::Match& m) { return row.renderingFor(m, LanguageCode::en); }));
        });
        times.push_back({"phrase-patterns.jsonl row " + std::to_string(row.row), kShapes[s].name, t});
      }
    }
  }
  std::sort(times.begin(), times.end(), [](const RowTime& a, const RowTime& b) { return a.seconds > b.seconds; });
  double total = 0;
  for (const RowTime& t : times) total += t.seconds;
  state.counters["rows_x_shapes"] = static_cast<double>(times.size());
  state.counters["slowest_row_s"] = times.empty() ? 0 : times.front().seconds;
  state.counters["all_rows_s"] = total;
  std::fprintf(stderr, "Slowest rows on 1 MiB lines:\n");
  for (std::size_t i = 0; i < std::min<std::size_t>(10, times.size()); ++i) {
    std::fprintf(stderr, "  %8.1f ms  %-12s %s\n", times[i].seconds * 1e3, times[i].shape.c_str(),
                 times[i].where.c_str());
  }
}
BENCHMARK(BM_LongLineEveryRow)->Unit(benchmark::kSecond)->Iterations(1);

// The entry points on one long line: range(0) the shape, range(1) the length
// in KiB.
void longLineArgs(benchmark::internal::Benchmark* b) {
  for (int shape = 0; shape < static_cast<int>(kShapeCount); ++shape)
    for (int kib : {256, 512, 1024}) b->Args({shape, kib});
}

template <typename Fn>
void runOnLongLine(benchmark::State& state, Fn&& fn) {
  const Shape& shape = kShapes[state.range(0)];
  const std::string line = lineOf(shape, static_cast<std::size_t>(state.range(1)) * 1024);
  state.SetLabel(shape.name);
  for (auto _ : state) fn(line);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * line.size()));
}

void BM_LongLineNormalize(benchmark::State& state, const char* name) {
  const SourceLanguage language = *parseSourceLanguage(name);
  normalizeChat("slt", language);  // tables compiled outside the timing
  runOnLongLine(state, [&](const std::string& line) { benchmark::DoNotOptimize(normalizeChat(line, language)); });
}
BENCHMARK_CAPTURE(BM_LongLineNormalize, fr, "fr")->Apply(longLineArgs)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LongLineNormalize, en, "en")->Apply(longLineArgs)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LongLineNormalize, es, "es")->Apply(longLineArgs)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LongLineNormalize, pt, "pt")->Apply(longLineArgs)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LongLineNormalize, auto, "auto") -> Apply(longLineArgs) -> Unit(benchmark::kMillisecond);

void BM_LongLineDetect(benchmark::State& state) {
  runOnLongLine(state, [](const std::string& line) { benchmark::DoNotOptimize(detectSourceLanguage(line)); });
}
BENCHMARK(BM_LongLineDetect)->Apply(longLineArgs)->Unit(benchmark::kMillisecond);

void BM_LongLinePhrases(benchmark::State& state) {
  phrasePatternTable();
  runOnLongLine(state, [](const std::string& line) {
    benchmark::DoNotOptimize(renderPhrasePatterns(std::string_view(line), LanguageCode::en));
  });
}
BENCHMARK(BM_LongLinePhrases)->Apply(longLineArgs)->Unit(benchmark::kMillisecond);

void BM_LongLineOffline(benchmark::State& state) {
  const auto entries = std::make_shared<const EntryList>(buildBuiltinEntries());
  Services services;
  translateOffline(services, "slt", entries, LanguageCode::fr,
                   LanguageCode::en);  // the index is built outside the timing
  runOnLongLine(state, [&](const std::string& line) {
    benchmark::DoNotOptimize(translateOffline(services, line, entries, LanguageCode::fr, LanguageCode::en));
  });
}
BENCHMARK(BM_LongLineOffline)->Apply(longLineArgs)->Unit(benchmark::kMillisecond);

void BM_LongLineAssess(benchmark::State& state) {
  const auto entries = std::make_shared<const EntryList>(buildBuiltinEntries());
  Services services;
  services.knownVocabulary(entries);
  runOnLongLine(state, [&](const std::string& line) {
    benchmark::DoNotOptimize(assessIntelligibility(services, line, SourceLanguage::automatic(), entries,
                                                   std::string_view(line), LanguageCode::en));
  });
}
BENCHMARK(BM_LongLineAssess)->Apply(longLineArgs)->Unit(benchmark::kMillisecond);

}  // namespace

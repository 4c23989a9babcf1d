// The chat tables per chat line, side by side with V8 running the same rows as
// written (bench/v8-tables.mjs, started once by the first benchmark): French,
// Spanish and Portuguese normalization, the phrase table to each target, and
// language detection, over every line of the differential corpora.
//
//   build/bench/parlavista-bench --benchmark_filter=TablesVsV8
//
// Counters: us_per_line (CPU time), v8_us_per_line, x_v8 (how many times
// faster than V8), and for the tables the fraction of rows the prefilter
// skipped (rows_skipped).
#include <parlavista/normalize.h>
#include <parlavista/phrases.h>
#include <parlavista/rule_registry.h>
#include <parlavista/rules.h>
#include <parlavista/text.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace parlavista;

namespace {

// Every non-empty line of every corpus, files in name order (as the script
// reads them).
const std::vector<std::string>& corpusLines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::filesystem::path> files;
    for (const auto& file : std::filesystem::directory_iterator(PARLAVISTA_CORPUS_DIR))
      if (file.path().extension() == ".txt") files.push_back(file.path());
    std::sort(files.begin(), files.end());
    std::vector<std::string> out;
    for (const auto& file : files) {
      std::ifstream in(file);
      for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(line);
    }
    return out;
  }();
  return lines;
}

// V8's median CPU time per line for each table, from one run of the script.
const std::map<std::string, double>& v8Times() {
  static const std::map<std::string, double> times = [] {
    std::map<std::string, double> out;
    const std::string command = std::string("\"") + PARLAVISTA_NODE + "\" \"" + PARLAVISTA_V8_TABLES_SCRIPT + "\" \"" +
                                PARLAVISTA_CHAT_DIR + "\" \"" + PARLAVISTA_CORPUS_DIR + "\"";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    std::string json;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) json.append(buffer, n);
    // A flat object of numbers: "name":value pairs.
    for (std::size_t at = json.find('"'); at != std::string::npos; at = json.find('"', at)) {
      const std::size_t close = json.find('"', at + 1);
      if (close == std::string::npos) break;
      const std::string name = json.substr(at + 1, close - at - 1);
      out[name] = std::strtod(json.c_str() + close + 2, nullptr);
      at = close + 1;
    }
    return out;
  }();
  return times;
}

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Runs `fn` on every corpus line per iteration and reports the time per line
// beside V8's for `table`.
template <typename Fn>
void perLineVsV8(benchmark::State& state, const std::string& table, Fn&& fn) {
  const std::vector<std::string>& lines = corpusLines();
  const auto v8 = v8Times().find(table);
  for (const std::string& line : lines) fn(line);  // tables compiled outside the timing
  const double start = cpuSeconds();
  for (auto _ : state)
    for (const std::string& line : lines) benchmark::DoNotOptimize(fn(line));
  const double perLine = (cpuSeconds() - start) / static_cast<double>(state.iterations() * lines.size()) * 1e6;
  state.counters["us_per_line"] = perLine;
  if (v8 != v8Times().end()) {
    state.counters["v8_us_per_line"] = v8->second;
    state.counters["x_v8"] = v8->second / perLine;
  }
  state.SetLabel(table + ", " + std::to_string(lines.size()) + " lines");
}

// The fraction of rows the prefilter skipped on the corpus lines.
void reportSkipped(benchmark::State& state, const RowPrefilter::Counts& counts) {
  state.counters["rows_skipped"] =
      static_cast<double>(counts.skipped) / static_cast<double>(counts.ran + counts.skipped);
}

void BM_TablesVsV8Normalize(benchmark::State& state, const char* language, const char* file) {
  const RuleTable table = RuleTable::embedded(chatTables(), file, computedReplacementsFor(file));
  RowPrefilter::Counts counts;
  for (const std::string& line : corpusLines()) table.apply(toUtf16(line), &counts);
  reportSkipped(state, counts);
  perLineVsV8(state, std::string("normalize-") + language,
              [&](const std::string& line) { return normalizeChat(line, *parseSourceLanguage(language)).normalized; });
}
BENCHMARK_CAPTURE(BM_TablesVsV8Normalize, fr, "fr", "french-chat.rules")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TablesVsV8Normalize, es, "es", "iberian-chat-es.rules")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TablesVsV8Normalize, pt, "pt", "iberian-chat-pt.rules")->Unit(benchmark::kMillisecond);

void BM_TablesVsV8Phrases(benchmark::State& state, LanguageCode target) {
  const PhrasePatternTable& table = phrasePatternTable();
  RowPrefilter::Counts counts;
  for (const std::string& line : corpusLines()) applyPhrasePatterns(table, toUtf16(line), target, nullptr, &counts);
  reportSkipped(state, counts);
  perLineVsV8(state, "phrases-" + std::string(languageName(target)),
              [&](const std::string& line) { return renderPhrasePatterns(std::string_view(line), target); });
}
BENCHMARK_CAPTURE(BM_TablesVsV8Phrases, fr, LanguageCode::fr)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TablesVsV8Phrases, en, LanguageCode::en)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TablesVsV8Phrases, es, LanguageCode::es)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TablesVsV8Phrases, pt, LanguageCode::pt)->Unit(benchmark::kMillisecond);

void BM_TablesVsV8Detect(benchmark::State& state) {
  perLineVsV8(state, "detect", [](const std::string& line) { return detectSourceLanguage(std::string_view(line)); });
}
BENCHMARK(BM_TablesVsV8Detect)->Unit(benchmark::kMillisecond);

}  // namespace

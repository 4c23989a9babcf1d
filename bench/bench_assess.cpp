// Intelligibility heuristics: the chat corpus judged line by line against the
// full lexicon (its known vocabulary kept between calls), and the cost of
// building that vocabulary, which reuse saves on every call.
#include <parlavista/intelligibility.h>
#include <parlavista/lexicon.h>
#include <parlavista/services.h>

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

using namespace parlavista;

namespace {

// The file is read once, on the first call, and blank lines are dropped. If it cannot be opened,
// getline fails at once and the vector stays empty, so callers must check for that.
const std::vector<std::string>& corpus() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> out;
    std::ifstream in(PARLAVISTA_CHAT_CORPUS);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty()) out.push_back(line);
    }
    return out;
  }();
  return lines;
}

// Both benchmarks call this before their timed loop, so the one load from disk stays out of the
// figures, and both work on the same list.
const std::shared_ptr<const EntryList>& lexiconEntries() {
  static const std::shared_ptr<const EntryList> entries =
      buildLexicon(FolderDatasetSource(defaultAssetsDir()), nullptr).entries;
  return entries;
}

void BM_AssessChatCorpus(benchmark::State& state) {
  const auto& lines = corpus();
  const auto& entries = lexiconEntries();
  // This does not leave the function: the code below still runs, and with no lines its loops do
  // nothing.
  if (lines.empty()) state.SkipWithError("no chat corpus");
  const SourceLanguage source = state.range(0) ? SourceLanguage::automatic() : SourceLanguage(LanguageCode::fr);
  state.SetLabel(std::string(source.name()) + ", " + std::to_string(lines.size()) + " lines, " +
                 std::to_string(entries->size()) + " entries");
  ServicesOptions options;
  options.warn = [](const std::string&) {};
  Services services(std::move(options));
  // One untimed pass through the same services and the same entries pointer, so the timed passes
  // do not include first-call work.
  for (const std::string& line : lines)
    assessIntelligibility(services, line, source, entries, line, LanguageCode::en);  // warm-up
  for (auto _ : state) {
    for (const std::string& line : lines) {
      benchmark::DoNotOptimize(assessIntelligibility(services, line, source, entries, line, LanguageCode::en));
    }
  }
  // Items are lines, so the reported rate reads as lines judged per second.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * lines.size()));
}
BENCHMARK(BM_AssessChatCorpus)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_BuildKnownVocabulary(benchmark::State& state) {
  const auto& entries = lexiconEntries();
  std::size_t words = 0;
  for (auto _ : state) {
    // The vocabulary is local to the iteration, so freeing it is timed along with building it.
    const KnownVocabulary vocabulary = buildKnownVocabulary(std::span(entries->begin(), entries->end()));
    words = vocabulary.size();
  }
  state.counters["words"] = static_cast<double>(words);
}
BENCHMARK(BM_BuildKnownVocabulary)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

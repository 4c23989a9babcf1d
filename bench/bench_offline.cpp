// The offline translator: time per chat line over the chat corpus, for each of
// its three routes (French to English, English to French, the pairs with
// Spanish or Portuguese), with the shipped lexicon and with a synthetic
// lexicon of 19,000 entries. Each line is translated in turn; the counter
// "median_us" is the median over the lines of each line's mean time (thread
// CPU time), the figure the translator panel waits for on a typical
// submission; "max_us" the slowest line (OFFLINE_BENCH_SLOWEST=1 lists the
// five slowest on standard error). The term index of
// the working list is built outside the timing, as the program builds it once.
#include <parlavista/lexicon.h>
#include <parlavista/normalize.h>
#include <parlavista/offline.h>
#include <parlavista/services.h>
#include <parlavista/term_pattern.h>
#include <parlavista/text.h>

#include "literal_lexicon.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using namespace parlavista;

namespace {

std::vector<std::string> corpusLines() {
  std::vector<std::string> lines;
  for (const char* file : {"chat-lines.txt", "offline-lines.txt"}) {
    std::ifstream in(std::string(PARLAVISTA_CORPUS) + "/" + file);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The corpus lines of a language (as detected).
std::vector<std::string> linesIn(std::initializer_list<LanguageCode> languages) {
  std::vector<std::string> out;
  for (const std::string& line : corpusLines()) {
    const LanguageCode language = detectSourceLanguage(line);
    if (std::find(languages.begin(), languages.end(), language) != languages.end()) out.push_back(line);
  }
  return out;
}

std::shared_ptr<const EntryList> shippedLexicon() {
  static const auto entries = buildLexicon(FolderDatasetSource(defaultAssetsDir()), nullptr).entries;
  return entries;
}

// 19,000 entries with made-up names of one to three words, a third with
// aliases, most with Spanish and Portuguese forms, some context-sensitive; one
// entry in twenty is named after a word of the corpus, so the term steps find
// candidates in the lines as they do with the real lexicon.
std::shared_ptr<const EntryList> syntheticLexicon() {
  static const std::shared_ptr<const EntryList> entries = [] {
    auto list = std::make_shared<EntryList>();
    std::mt19937 rng(19000);
    const char* const syllables[] = {"bou", "ftou", "kra", "la", "mou", "re",  "tof", "u",  "gro", "lo",
                                     "ske", "né",   "ar",  "ak", "ne",  "dra", "go",  "tu", "rko", "pi",
                                     "ou",  "mi",   "sk",  "â",  "che", "fer", "ri",  "on", "gla", "cé"};
    std::uniform_int_distribution<int> syllable(0, 29), syllableCount(2, 4), wordCount(1, 3), percent(0, 99);
    auto word = [&] {
      std::string w;
      for (int n = syllableCount(rng); n > 0; --n) w += syllables[syllable(rng)];
      return w;
    };
    auto name = [&] {
      std::string n = word();
      for (int k = wordCount(rng); k > 1; --k) n += " " + word();
      n[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(n[0])));
      return n;
    };
    std::vector<std::string> corpusWords;
    for (const std::string& line : corpusLines()) {
      std::size_t from = 0;
      while (from < line.size()) {
        std::size_t to = line.find(' ', from);
        if (to == std::string::npos) to = line.size();
        if (to - from >= 4) corpusWords.push_back(line.substr(from, to - from));
        from = to + 1;
      }
    }
    std::uniform_int_distribution<std::size_t> corpusWord(0, corpusWords.size() - 1);
    list->reserve(19000);
    for (int i = 0; i < 19000; ++i) {
      LexiconEntry e;
      e.fr = list->keep(i % 20 == 0 ? corpusWords[corpusWord(rng)] : name());
      e.en = list->keep(name());
      if (percent(rng) < 70) e.es = list->keep(name());
      if (percent(rng) < 70) e.pt = list->keep(name());
      if (percent(rng) < 33) e.aliases_fr = list->keep(std::vector<std::string>{word(), name()});
      e.context_sensitive = percent(rng) < 10;
      e.category = "monster";
      list->push_back(e);
    }
    return std::shared_ptr<const EntryList>(std::move(list));
  }();
  return entries;
}

// CPU time of this thread, so that other processes on a busy machine do not
// count against a line.
double threadMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

struct Route {
  const char* label;
  std::vector<std::pair<std::string, std::pair<SourceLanguage, LanguageCode>>> lines;  // line, (source, target)
};

Route route(int which) {
  Route r;
  auto add = [&](const std::vector<std::string>& lines, LanguageCode source, LanguageCode target) {
    for (const std::string& line : lines) r.lines.push_back({line, {source, target}});
  };
  switch (which) {
    case 0:
      r.label = "fr->en";
      add(linesIn({LanguageCode::fr}), LanguageCode::fr, LanguageCode::en);
      break;
    case 1:
      r.label = "en->fr";
      add(linesIn({LanguageCode::en}), LanguageCode::en, LanguageCode::fr);
      break;
    default:
      r.label = "es->pt, pt->es, fr->es";
      add(linesIn({LanguageCode::es}), LanguageCode::es, LanguageCode::pt);
      add(linesIn({LanguageCode::pt}), LanguageCode::pt, LanguageCode::es);
      add(linesIn({LanguageCode::fr}), LanguageCode::fr, LanguageCode::es);
      break;
  }
  return r;
}

void runRoute(benchmark::State& state, const std::shared_ptr<const EntryList>& entries, const char* lexiconName) {
  const Route r = route(static_cast<int>(state.range(0)));
  ServicesOptions options;
  options.warn = [](const std::string&) {};
  Services services(std::move(options));
  for (const auto& [line, pair] : r.lines) translateOffline(services, line, entries, pair.first, pair.second);
  std::vector<double> total(r.lines.size());
  std::size_t rounds = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < r.lines.size(); ++i) {
      const double start = threadMicroseconds();
      benchmark::DoNotOptimize(
          translateOffline(services, r.lines[i].first, entries, r.lines[i].second.first, r.lines[i].second.second));
      total[i] += threadMicroseconds() - start;
    }
    ++rounds;
  }
  for (double& t : total) t /= static_cast<double>(rounds);
  if (std::getenv("OFFLINE_BENCH_SLOWEST")) {
    std::vector<std::size_t> order(total.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return total[a] > total[b]; });
    for (std::size_t i = 0; i < std::min<std::size_t>(5, order.size()); ++i)
      std::fprintf(stderr, "%9.1f us  %s\n", total[order[i]], r.lines[order[i]].first.c_str());
  }
  std::vector<double> sorted = total;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
  state.counters["median_us"] = sorted[sorted.size() / 2];
  state.counters["max_us"] = *std::max_element(total.begin(), total.end());
  double sum = 0;
  for (double t : total) sum += t;
  state.counters["mean_us"] = sum / static_cast<double>(total.size());
  state.counters["lines"] = static_cast<double>(r.lines.size());
  state.SetLabel(std::string(r.label) + ", " + lexiconName + " lexicon (" + std::to_string(entries->size()) +
                 " entries)");
}

void BM_OfflineShippedLexicon(benchmark::State& state) { runRoute(state, shippedLexicon(), "shipped"); }
BENCHMARK(BM_OfflineShippedLexicon)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OfflineSyntheticLexicon(benchmark::State& state) { runRoute(state, syntheticLexicon(), "synthetic"); }
BENCHMARK(BM_OfflineSyntheticLexicon)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

// The literal algorithm (every entry scanned, every pattern built on each
// call; the reference the tests compare with) on a few lines, for scale.
namespace {

void BM_OfflineLiteralReference(benchmark::State& state) {
  static const char* const kLines[] = {"salut, qui pour dj bouftou royal ce soir ?", "on fait le Kralamoure ?",
                                       "je cherche un groupe pour le donjon des bouftous"};
  const std::string line = kLines[state.range(0)];
  const LiteralLexicon literal(shippedLexicon());
  for (auto _ : state) {
    TermPatternStore patterns;
    benchmark::DoNotOptimize(translateOffline(literal, patterns, toUtf16(line), LanguageCode::fr, LanguageCode::en));
  }
  state.SetLabel("fr->en, shipped lexicon: " + line);
}
BENCHMARK(BM_OfflineLiteralReference)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

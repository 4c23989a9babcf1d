// Chat normalization: one typical 80-character chat line per language, with the
// language detected ("auto"), and the normalizer alone with the language given.
#include <parlavista/normalize.h>
#include <parlavista/text.h>

#include <benchmark/benchmark.h>

#include <string>

using namespace parlavista;

namespace {

// About 80 characters each, written the way players write.
const char* const kLines[] = {
    "slt tlm, qui pour taper un gourlo ce soir ? jss dispo, pano br et clé rm en 2m5",   // fr
    "lf1m dg f3 pls, im lvl 200 iop, r u coming? need 1 more dps, thx, inv pls np 5mk",  // en
    "wenas, busco grp pa la mazmo de fri 3, toy nv 200, alguien q tenga llave? porfa",   // es
    "procuro grp pra calabouço f2, vc vem cmg? n tenho chave, inv pfv, obg, 500kk c/u",  // pt
};
// Parallel to kLines: index 2 gives the Spanish line there and "es" here. A line added to one
// needs its language in the other, and a wider DenseRange in the three registrations below.
const char* const kLanguages[] = {"fr", "en", "es", "pt"};

void BM_NormalizeChatAuto(benchmark::State& state) {
  const std::string line = kLines[state.range(0)];
  // The label counts characters with jsLength because line.size() gives UTF-8 bytes, where an
  // accented letter such as é counts twice.
  state.SetLabel(std::string(kLanguages[state.range(0)]) + ", " + std::to_string(jsLength(line)) + " chars");
  normalizeChat(line, SourceLanguage::automatic());  // compiles the tables outside the timing
  for (auto _ : state) benchmark::DoNotOptimize(normalizeChat(line, SourceLanguage::automatic()));
}
// Each of the four lines is measured seven times, and only the aggregates (mean, median,
// deviation) are printed, not the 28 single runs.
BENCHMARK(BM_NormalizeChatAuto)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_NormalizeChatGivenLanguage(benchmark::State& state) {
  const std::string line = kLines[state.range(0)];
  // The result is dereferenced unchecked, so every name in kLanguages must be one that
  // parseSourceLanguage accepts.
  const SourceLanguage language = *parseSourceLanguage(kLanguages[state.range(0)]);
  state.SetLabel(kLanguages[state.range(0)]);
  // Untimed first call with the same language as the loop. It is repeated in each benchmark
  // because a filter may run this one alone, with nothing prepared by the others.
  normalizeChat(line, language);
  for (auto _ : state) benchmark::DoNotOptimize(normalizeChat(line, language));
}
BENCHMARK(BM_NormalizeChatGivenLanguage)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

void BM_DetectSourceLanguage(benchmark::State& state) {
  const std::string line = kLines[state.range(0)];
  state.SetLabel(kLanguages[state.range(0)]);
  // Keeps any first-use setup out of the loop, so the iterations time detection only.
  detectSourceLanguage(line);
  for (auto _ : state) benchmark::DoNotOptimize(detectSourceLanguage(line));
}
BENCHMARK(BM_DetectSourceLanguage)
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

}  // namespace

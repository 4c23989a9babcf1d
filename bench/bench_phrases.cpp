// Chat phrase table: building it (parse + compiling 241 patterns) and applying
// it to typical chat lines, directly and with a placeholder per match.
#include <parlavista/phrases.h>
#include <parlavista/rule_registry.h>
#include <parlavista/rules.h>
#include <parlavista/text.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace parlavista;

namespace {

// The lines are converted to UTF-16 once and kept for the life of the program, so callers may hold
// the reference and no conversion falls inside their loops.
const std::vector<std::u16string>& chatLines() {
  static const std::vector<std::u16string> lines = [] {
    std::vector<std::u16string> out;
    for (const char* l : {"LFM 3M pour le donjon, ça te dit ?", "qui veut faire le Vortex ? il reste 2 places",
                          "je vends panoplie Bouftou Royal, prix ferme, mp moi",
                          "salut tout le monde, quelqu'un a vu mon ami hier soir vers Astrub ?",
                          "allons au zaap Astrub puis on va faire un donjon",
                          "busco grupo para la mazmorra, tengo mucha experiencia con los jefes"})
      out.push_back(toUtf16(l));
    return out;
  }();
  return lines;
}

void BM_BuildPhraseTable(benchmark::State& state) {
  // Fetched before the loop, so that only parsing and compiling are timed. The lookup result is
  // dereferenced unchecked: the embedded tables must contain this file.
  const std::string_view text = *chatTables().file("phrase-patterns.jsonl");
  for (auto _ : state) benchmark::DoNotOptimize(parsePhrasePatternTable(text, "phrase-patterns.jsonl"));
}
BENCHMARK(BM_BuildPhraseTable)->Unit(benchmark::kMillisecond);

void BM_RenderPhrasePatterns(benchmark::State& state) {
  // Called for its side effect: the shared table is built here, not in the first timed iteration.
  phrasePatternTable();
  const auto& lines = chatLines();
  std::size_t i = 0;
  // Each iteration takes the next of the six lines and wraps, so the reported time is a mean over
  // lines of differing length and match count.
  for (auto _ : state) benchmark::DoNotOptimize(renderPhrasePatterns(lines[i++ % lines.size()], LanguageCode::en));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RenderPhrasePatterns)->Unit(benchmark::kMicrosecond);

void BM_ProtectPhrasePatterns(benchmark::State& state) {
  phrasePatternTable();
  const auto& lines = chatLines();
  std::size_t i = 0;
  for (auto _ : state) {
    // Restarts for each line, so the placeholders are unique within one line only: a line with two
    // matches gets ZzDofus0zZ and ZzDofus1zZ, and the next line begins at 0 again.
    int n = 0;
    benchmark::DoNotOptimize(applyPhrasePatterns(lines[i++ % lines.size()], LanguageCode::es, [&](const PhraseMatch&) {
      return u"ZzDofus" + toUtf16(std::to_string(n++)) + u"zZ";
    }));
  }
  // One iteration handles one line, so the item rate reads as lines per second.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProtectPhrasePatterns)->Unit(benchmark::kMicrosecond);

// A long pasted paragraph: 42 chat lines joined.
void BM_RenderLongText(benchmark::State& state) {
  phrasePatternTable();
  std::u16string text;
  // Seven rounds of the six lines give the 42; the space after each keeps the last word of one
  // line from fusing with the first of the next.
  for (int k = 0; k < 7; ++k)
    for (const auto& l : chatLines()) text += l + u" ";
  for (auto _ : state) benchmark::DoNotOptimize(renderPhrasePatterns(text, LanguageCode::pt));
  // The text's size is in UTF-16 units of two bytes each, hence the factor 2; the rate is not
  // comparable with one counted in UTF-8 bytes.
  state.SetBytesProcessed(state.iterations() * text.size() * 2);
}
BENCHMARK(BM_RenderLongText)->Unit(benchmark::kMicrosecond);

}  // namespace

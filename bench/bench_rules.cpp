// Rule tables: about 200 rule-like patterns applied to a chat line, and the
// cost of compiling tables.
#include <parlavista/phrases.h>
#include <parlavista/rule_registry.h>
#include <parlavista/rules.h>
#include <parlavista/text.h>
#include <parlavista/translation_tables.h>

#include <benchmark/benchmark.h>

#include <string>

using namespace parlavista;

namespace {

// Builds a table shaped like the chat normalization tables: word rewrites with
// \b and the i flag, a few look-arounds, accented alternatives, kamas amounts.
std::string syntheticRules() {
  static const char* words[] = {"slt",  "cc",  "stp",  "svp", "pk", "pq",  "tkt", "jsp", "jpp", "mdr",
                                "ptdr", "dsl", "bjr",  "bsr", "cv", "qqn", "qq1", "pr",  "ds",  "tt",
                                "tjr",  "bcp", "jvai", "g",   "c",  "ki",  "koi", "ke",  "ya",  "msg",
                                "mp",   "dj",  "pano", "lvl", "xp", "ldv", "cac", "pm",  "pa",  "po"};
  std::string rules;
  int n = 0;
  for (const char* w : words) {
    rules += std::string("/\\b") + w + "\\b/gi\t\"" + w + "_\"\n";
    rules += std::string("/(?:^|\\b)") + w + "(?=\\s|$|[-.,?!/])/gi\t\"" + w + "\"\n";
    rules += std::string("/\\b") + w + "s?\\s+(\\d+)\\b/gi\t\"$1 " + w + "\"\n";
    n += 3;
  }
  const char* extra[] = {
      "/(?<![+\\d]\\s*)(\\d+)\\s*k\\b/gi\t\"$1 000 kamas\"",
      "/(?<=\\b(?:alguien|busco|grupo)\\s+)pt\\b/gi\t\"party\"",
      "/(.)\\1{2,}/g\t\"$1\"",
      "/\\b(?:é|e)t[ée]\\b/gi\t\"été\"",
      "/\\s{2,}/g\t\" \"",
      "/^\\s+|\\s+$/g\t\"\"",
      "/\\bça\\b/gi\t\"ça\"",
      "/[àâä]/g\t\"a\"",
  };
  while (n < 200) {
    for (const char* e : extra) {
      if (n++ >= 200) break;
      rules += std::string(e) + "\n";
    }
  }
  return rules;
}

void BM_RuleTable200OnChatLine(benchmark::State& state) {
  const RuleTable table = RuleTable::parse(syntheticRules(), "synthetic.rules");
  const std::string line = "slt cc, qqn pr dj kardorim stp ? jvai payer 150k, mdrrr tkt on a ldv et 6 pa ça passe";
  for (auto _ : state) benchmark::DoNotOptimize(table.apply(std::string_view(line)));
  state.counters["rows"] = static_cast<double>(table.size());
  state.counters["chars"] = static_cast<double>(line.size());
}
BENCHMARK(BM_RuleTable200OnChatLine)->Unit(benchmark::kMicrosecond);

void BM_CompileRuleTable200(benchmark::State& state) {
  const std::string rules = syntheticRules();
  for (auto _ : state) benchmark::DoNotOptimize(RuleTable::parse(rules, "synthetic.rules"));
}
BENCHMARK(BM_CompileRuleTable200)->Unit(benchmark::kMillisecond);

}  // namespace

// Loading every shipped table (the chat normalization tables, the offline
// tables and the phrase table) as a process does on first use: the cost a
// one-shot command pays before its line.
void BM_LoadShippedTables(benchmark::State& state) {
  std::size_t rows = 0;
  for (auto _ : state) {
    rows = 0;
    for (const char* file : {PARLAVISTA_CHAT_RULE_FILE_NAMES})
      rows += RuleTable::embedded(chatTables(), file, computedReplacementsFor(file)).size();
    for (const char* file : {PARLAVISTA_OFFLINE_RULE_FILE_NAMES})
      rows += RuleTable::embedded(translationTables(), file).size();
    rows += parsePhrasePatternTable(*chatTables().file("phrase-patterns.jsonl"), "phrase-patterns.jsonl",
                                    rx::Regex::Compile::onFirstUseWith(chatTables().literals))
                .size();
  }
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_LoadShippedTables)->Unit(benchmark::kMillisecond);

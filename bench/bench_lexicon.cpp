// Lexicon load, merge and search over a synthetic dataset of the official
// encyclopedia's shape and size (about 19,000 entries, 5.7 MB).
#include "parlavista/json.h"
#include "parlavista/lexicon.h"
#include "parlavista/lexicon_search.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

using namespace parlavista;

const char* const kSyllables[] = {"bou",   "ftou", "roy", "al",  "tofu", "kra",  "la",    "mou", "re",   "gé",   "ant",
                                  "glour", "sé",   "les", "te",  "cra",  "qu",   "ête",   "do",  "fus",  "ocre", "é",
                                  "mer",   "aude", "chê", "ne",  "dra",  "go",   "dinde", "ar",  "ka",   "ïs",   "ton",
                                  "cha",   "peau", "bot", "tes", "an",   "neau", "ce",    "in",  "ture", "ma",   "ri"};
const char* const kCategories[] = {"equipment",
                                   "monster",
                                   "quests",
                                   "trade_and_craft",
                                   "spells_and_classes",
                                   "combat_and_states",
                                   "zones_and_locations",
                                   "dungeons_and_social",
                                   "chat",
                                   "breeding_and_mounts",
                                   "combat_mechanics",
                                   "smithmagic",
                                   "characteristics",
                                   "bounties_and_hunting",
                                   "builds_and_classes"};
const char* const kNotes[] = {"Équipement officiel Dofus (Item)",
                              "Monstre officiel Dofus",
                              "Quête officielle Dofus (Quest)",
                              "Ressource officielle (Resource)",
                              "Sort de classe officiel (Class spell)",
                              "Boss de donjon (Dungeon Boss)",
                              "Zone officielle (Zone)",
                              ""};

// Pseudo-random text from a fixed seed. Each call advances the one engine, so the text depends on
// the order of calls: adding or moving a call changes everything generated after it, and with it
// the figures to compare against.
class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}
  // The distribution includes both ends, hence n - 1: below(3) gives 0, 1 or 2. n must be at least
  // 1.
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  std::string word() {
    std::string w;
    // Two to four syllables, so a word is never empty and phrase() can index its first byte.
    const int n = 2 + below(3);
    for (int i = 0; i < n; ++i) w += kSyllables[below(std::size(kSyllables))];
    return w;
  }
  std::string phrase(int maxWords) {
    std::string p = word();
    // Only an ASCII first letter is raised: 'b' (98) becomes 'B' (66). A word starting with "é"
    // begins with a UTF-8 lead byte outside a to z and stays as it is, so no character is broken.
    p[0] = static_cast<char>(p[0] >= 'a' && p[0] <= 'z' ? p[0] - 32 : p[0]);
    // Extra words after the first: phrase(4) adds 0 to 3 and so has one to four words in all.
    const int n = below(maxWords);
    for (int i = 0; i < n; ++i) p += " " + word();
    return p;
  }

 private:
  std::mt19937 rng_;
};

// Appends one string member. The first call for an entry also opens its object, then clears the
// flag so that later calls write a comma instead. The caller sets the flag to true for each entry
// and writes the closing brace.
void member(std::string& out, std::string_view name, std::string_view value, bool& first) {
  out += first ? "\n    {" : ", ";
  first = false;
  appendJsonString(out, name);
  out += ": ";
  appendJsonString(out, value);
}

// An official-shaped dataset: members in varying orders, es/pt on most
// entries, up to 7 aliases, a few repeated keys.
std::string officialDataset(int count) {
  Generator g(42);
  std::string out =
      R"({"meta": {"source": "synthetic", "total_entries": )" + std::to_string(count) + "},\n  \"entries\": [";
  for (int i = 0; i < count; ++i) {
    if (i) out += ',';
    // Entries 7, 507, 1007 and so on share one French name: 38 of them in 19,000. These are the
    // repeated keys.
    const std::string fr = i % 500 == 7 ? "Corruption" : g.phrase(4);
    const std::string en = g.phrase(4);
    const bool iberian = g.below(100) < 98;
    std::string aliases = "[";
    // About 41 entries in 100 get one to seven aliases; the others get an empty array.
    const int nAliases = g.below(100) < 41 ? 1 + g.below(7) : 0;
    for (int a = 0; a < nAliases; ++a) {
      if (a) aliases += ", ";
      appendJsonString(aliases, g.word() + (a % 2 ? " " + g.word() : ""));
    }
    aliases += "]";
    bool first = true;
    // Entries 3, 14, 25 and so on carry "fr" last. For them "en" is the first member written, and
    // so the one that opens the object.
    const bool reversed = i % 11 == 3;
    if (!reversed) member(out, "fr", fr, first);
    member(out, "en", en, first);
    if (iberian) {
      member(out, "es", g.phrase(4), first);
      member(out, "pt", g.phrase(4), first);
    }
    // Arrays and booleans are appended by hand because member() writes strings only. The leading
    // comma is right here because "en" has already opened the object.
    out += ", \"aliases_fr\": " + aliases;
    member(out, "category", kCategories[g.below(std::size(kCategories))], first);
    out += g.below(100) < 6 ? ", \"context_sensitive\": true" : ", \"context_sensitive\": false";
    // About one note in four gets a random tail of up to eight words, which varies the lengths.
    member(out, "note", kNotes[g.below(std::size(kNotes))] + std::string(g.below(4) == 0 ? " " + g.phrase(8) : ""),
           first);
    if (reversed) member(out, "fr", fr, first);
    out += "}";
  }
  out += "\n  ],\n  \"total_entries\": " + std::to_string(count) +
         ",\n  \"updated_at\": \"2026-11-09T13:28:48.366Z\"\n}\n";
  return out;
}

// Smaller and more regular than the official set: a fixed member order, one-word French names, no
// Spanish or Portuguese, and extra members describing where each entry comes from.
std::string communityDataset(int count) {
  Generator g(7);
  std::string out = R"({"meta": {"project": "synthetic", "as_of": "2026-11-08"}, "entries": [)";
  for (int i = 0; i < count; ++i) {
    if (i) out += ',';
    bool first = true;
    member(out, "fr", g.word(), first);
    member(out, "en", g.phrase(2), first);
    out += ", \"aliases_fr\": []";
    member(out, "category", kCategories[g.below(std::size(kCategories))], first);
    out += ", \"context_sensitive\": true";
    member(out, "status", "editorial_to_review", first);
    member(out, "note", "Use only in Dofus combat or equipment context; avoid generic prose.", first);
    member(out, "origin", "Dofus community slang", first);
    member(out, "source_url", "https://forum.example/thread/" + std::to_string(i), first);
    member(out, "source_kind", "community_glossary", first);
    member(out, "evidence", "universal_mmorpg_and_dofus_usage", first);
    out += "}";
  }
  out += "], \"alias_conflicts\": []}";
  return out;
}

// Generated on first use and kept, so that every benchmark reads the same text.
const std::string& official() {
  static const std::string text = officialDataset(19000);
  return text;
}
const std::string& community() {
  static const std::string text = communityDataset(452);
  return text;
}

void BM_LexiconLoadAndMerge(benchmark::State& state) {
  // The first use generates both texts here, before the timed loop starts.
  const MemoryDatasetSource source(community(), official());
  std::size_t entries = 0;
  for (auto _ : state) {
    const Lexicon lexicon = buildLexicon(source, nullptr);
    entries = lexicon.entries->size();
    if (lexicon.origin != LexiconOrigin::Datasets) state.SkipWithError("the synthetic datasets did not load");
    benchmark::DoNotOptimize(lexicon.entries.get());
  }
  state.counters["entries"] = static_cast<double>(entries);
  state.counters["official_MB"] = static_cast<double>(official().size()) / 1e6;
}
BENCHMARK(BM_LexiconLoadAndMerge)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_LexiconParseOfficial(benchmark::State& state) {
  for (auto _ : state) {
    // Parsing alone, without the merge. The list is freed at the end of each iteration, so its
    // destruction is timed too.
    EntryList entries = parseDatasetEntries(official());
    benchmark::DoNotOptimize(&entries);
  }
}
BENCHMARK(BM_LexiconParseOfficial)->Unit(benchmark::kMillisecond);

// Built once and shared by all the search runs, whose timings therefore hold no index building.
const LexiconSearchIndex& searchIndex() {
  static const LexiconSearchIndex index = [] {
    const MemoryDatasetSource source(community(), official());
    return LexiconSearchIndex(buildLexicon(source, nullptr).entries);
  }();
  return index;
}

void BM_LexiconSearchIndexBuild(benchmark::State& state) {
  const auto entries = searchIndex().entries();
  // The list is prepared once outside the loop; each iteration only passes the shared pointer and
  // builds an index over it.
  const auto shared = std::make_shared<const EntryList>(entries);
  for (auto _ : state) {
    LexiconSearchIndex index(shared);
    benchmark::DoNotOptimize(&index);
  }
}
BENCHMARK(BM_LexiconSearchIndexBuild)->Unit(benchmark::kMillisecond);

const char* const kQueries[] = {"e", "br", "bouftou", "dofus", "zzqx", "équipement", "gé", "royal ton"};

// range(1) 1: the browser's matching, which adds the entries found without accents.
void BM_LexiconSearch(benchmark::State& state) {
  const LexiconSearchIndex& index = searchIndex();
  const char* query = kQueries[state.range(0)];
  const LexiconMatching matching = state.range(1) ? LexiconMatching::AlsoFolded : LexiconMatching::Exact;
  std::size_t total = 0;
  for (auto _ : state) {
    const LexiconSearchResult result = index.search(query, "all", kLexiconShownResults, matching);
    total = result.total;
    benchmark::DoNotOptimize(result.shown.data());
  }
  // The label shows how many entries matched, since a query's time means little without it.
  state.SetLabel(std::string("\"") + query + "\" " + std::to_string(total) + " of " + std::to_string(index.size()));
}
// Each query index is paired with both matchings: 8 queries make 16 runs. The range comes from the
// array's size, so a query added there is measured without a change here.
BENCHMARK(BM_LexiconSearch)
    ->ArgsProduct({benchmark::CreateDenseRange(0, static_cast<int>(std::size(kQueries)) - 1, 1), {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

namespace {

// Hostile datasets: many members with distinct names in one entry and in the
// dataset object (found through a hash, linear in their number), and many
// empty entries (range(0) thousands of them) read as supplementary entries,
// which keep none of them, or as the primary list, which keeps them all.
void BM_DatasetManyMembers(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  std::string members;
  // Every member ends in a comma, which is valid because another member follows in both places
  // where the string is used.
  for (std::size_t i = 0; i < count; ++i) members += "\"m" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  // With a count of 2 this is {"m0":0,"m1":1,"entries":[{"m0":0,"m1":1,"fr":"a"}]}: the same names
  // in both objects, hence twice the count in the counter.
  const std::string text = "{" + members + "\"entries\":[{" + members + "\"fr\":\"a\"}]}";
  for (auto _ : state) benchmark::DoNotOptimize(parlavista::parseDataset(text));
  state.counters["members"] = static_cast<double>(2 * count);
}
BENCHMARK(BM_DatasetManyMembers)->Arg(10'000)->Arg(50'000)->Arg(99'999)->Unit(benchmark::kMillisecond);

void BM_DatasetEmptyEntries(benchmark::State& state, bool primary) {
  std::string text = "{\"entries\":[";
  for (std::int64_t i = 0; i < state.range(0) * 1000; ++i) text += "{},";
  // Turns the last comma into the closing bracket. This needs at least one entry: with none, the
  // opening bracket would be overwritten.
  text.back() = ']';
  text += '}';
  // Made once before the loop, so both variants time only the parse of the same text.
  const parlavista::DatasetText shared = parlavista::makeDatasetText(text);
  std::size_t kept = 0;
  for (auto _ : state) {
    const parlavista::EntryList entries =
        primary ? parlavista::parseDataset(shared).entries : parlavista::parseMergeCandidates(shared);
    kept = entries.size();
  }
  state.counters["kept"] = static_cast<double>(kept);
  // Counts the entry objects themselves, not memory they may own elsewhere.
  state.counters["entry_bytes"] = static_cast<double>(kept * sizeof(parlavista::LexiconEntry));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(BM_DatasetEmptyEntries, supplementary, false)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DatasetEmptyEntries, primary, true)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

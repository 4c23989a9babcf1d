// The offline translator: the rule tables it runs, its three routes on the
// cases that show each rule of the algorithm, and the translator over the term
// index against the literal reference (literal_lexicon.h) on chat corpora and
// on fuzzed lines.
#include "literal_lexicon.h"

#include <parlavista/lexicon.h>
#include <parlavista/offline.h>
#include <parlavista/rules.h>
#include <parlavista/services.h>
#include <parlavista/term_index.h>
#include <parlavista/term_pattern.h>
#include <parlavista/term_tables.h>
#include <parlavista/text.h>
#include <parlavista/translation_tables.h>
#include <parlavista/working_entries.h>

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

namespace parlavista {
namespace {

// The line translated over a view of the list, as a test gives its languages.
std::string translated(const LexiconView& lexicon, const std::string& text, const char* source, LanguageCode target) {
  TermPatternStore patterns;
  return toUtf8(translateOffline(lexicon, patterns, toUtf16(text), *parseSourceLanguage(source), target));
}

std::unique_ptr<const LexiconView> indexed(const std::shared_ptr<const EntryList>& list) {
  return indexedLexicon(std::make_shared<const TermIndex>(list));
}

// The lexicon the program ships, loaded once.
std::shared_ptr<const EntryList> shippedEntries() {
  static const std::shared_ptr<const EntryList> entries = [] {
    const Lexicon lexicon = buildLexicon(FolderDatasetSource(defaultAssetsDir()), nullptr);
    return lexicon.entries;
  }();
  return entries;
}

// The base term table followed by `extra`, as the working list of a call that
// hands over a few entries.
std::shared_ptr<const EntryList> baseWith(const std::vector<LexiconEntry>& extra) {
  auto handed = std::make_shared<EntryList>();
  for (const LexiconEntry& entry : extra) handed->push_back(entry);
  return workingEntryList(handed, nullptr);
}

LexiconEntry entry(std::string_view fr, std::string_view en, bool contextSensitive = false) {
  LexiconEntry e;
  e.fr = fr;
  e.en = en;
  e.context_sensitive = contextSensitive;
  return e;
}

LexiconEntry withSpanish(LexiconEntry e, std::string_view es) {
  e.es = es;
  return e;
}

std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

const std::pair<const char*, std::size_t> kTables[] = {
    {"offline-fr-en-sentences.rules", 126}, {"offline-fr-en-idioms.rules", 61},  {"offline-fr-en-cleanup.rules", 48},
    {"offline-fr-en-words.rules", 33},      {"offline-en-fr-cleanup.rules", 48}, {"offline-en-fr-sentences.rules", 44},
    {"offline-en-fr-idioms.rules", 18},     {"offline-pt-fr-words.rules", 29},   {"offline-es-fr-words.rules", 27},
    {"offline-fr-es-words.rules", 19},      {"offline-fr-pt-words.rules", 21},   {"offline-es-en-words.rules", 26},
    {"offline-pt-en-words.rules", 27},      {"offline-en-es-words.rules", 15},   {"offline-en-pt-words.rules", 15},
};

TEST(OfflineTables, EveryTableHasItsRows) {
  for (const auto& [name, rows] : kTables)
    EXPECT_EQ(RuleTable::embedded(translationTables(), name).size(), rows) << name;
}

// Which working list a case runs with.
enum class Lexicon { Base, Shipped };

struct Case {
  const char* text;
  const char* source;
  LanguageCode target;
  const char* expected;
  Lexicon lexicon = Lexicon::Base;
  std::vector<LexiconEntry> extra = {};
};

class OfflineCases : public ::testing::TestWithParam<Case> {};

TEST_P(OfflineCases, Translates) {
  const Case& c = GetParam();
  const auto list = c.lexicon == Lexicon::Shipped ? shippedEntries() : baseWith(c.extra);
  EXPECT_EQ(translated(*indexed(list), c.text, c.source, c.target), c.expected);
  // The literal reference agrees on every case.
  EXPECT_EQ(translated(LiteralLexicon(list), c.text, c.source, c.target), c.expected);
}

using L = LanguageCode;

INSTANTIATE_TEST_SUITE_P(
    Offline, OfflineCases,
    ::testing::Values(
        // Blank text and a source equal to the target come back unchanged.
        Case{"", "fr", L::en, ""}, Case{"   ", "fr", L::en, "   "},
        Case{"  salut les amis ", "fr", L::fr, "  salut les amis "}, Case{"hello there", "auto", L::en, "hello there"},
        // The slash prefix is split off and put back; "salut" alone is a
        // whole-line answer even from a context-sensitive entry.
        Case{"/w Kiki salut", "fr", L::en, "/w Kiki hi", Lexicon::Base, {entry("salut", "hi", true)}},
        Case{"/W *Kiki Roxx* merci", "fr", L::en, "/W *Kiki Roxx* Thank you"},
        // A time and speaker prefix is not split off: it goes through the rules.
        Case{"[14:05] Kiki : salut", "fr", L::en, "[14:05] Kiki : hi"},
        // A bracketed whole line is answered in brackets.
        Case{"[Bouftou Royal]", "fr", L::en, "[Royal Gobball]", Lexicon::Shipped},
        // Normalized, then the anchored template; the capital follows the input's first character.
        Case{"ca te dit ?", "fr", L::en, "are you down?"}, Case{"Ça te dit ?", "fr", L::en, "Are you down?"},
        // A zone, boss or class name inside a longer lexicon term is left for
        // the term, which comes out whole.
        Case{"vends poils de koalak forestier",
             "fr",
             L::en,
             "selling Koalak Forester Hair",
             Lexicon::Base,
             {entry("Poils de Koalak Forestier", "Koalak Forester Hair")}},
        Case{"koalak, poils de koalak forestier",
             "fr",
             L::en,
             "Koalak Mountain, Koalak Forester Hair",
             Lexicon::Base,
             {entry("Poils de Koalak Forestier", "Koalak Forester Hair")}},
        Case{"panoplie du sacrieur",
             "fr",
             L::es,
             "Set del Sacrógrito",
             Lexicon::Base,
             {withSpanish(entry("Panoplie du Sacrieur", "Sacrier Set"), "Set del Sacrógrito")}},
        Case{"un sacrieur",
             "fr",
             L::es,
             "un Sacrógrito",
             Lexicon::Base,
             {withSpanish(entry("Panoplie du Sacrieur", "Sacrier Set"), "Set del Sacrógrito")}},
        // Spanish to Portuguese goes through English.
        Case{"busco", "es", L::pt, "procuro"},
        // A zone back to the first French key that names it, as the table
        // writes it; then the capital rule.
        Case{"wabbit island", "en", L::fr, "ile des wabbits"}, Case{"Wabbit Island", "en", L::fr, "Ile des wabbits"},
        // No anchored template matches: only the first matching row runs in the
        // template step, and the full pass is skipped.
        Case{"je cherche un groupe", "fr", L::en, "I am looking for a groupe"},
        // A dungeon phrase: the pattern matches case-insensitively, so a final
        // sigma written as a medial one still names the dungeon.
        Case{"dj σίσυφοσ", "fr", L::en, "Sisyphus Dungeon", Lexicon::Base, {entry("Σίσυφος", "Sisyphus")}},
        Case{"donjon des bouftous", "fr", L::en, "Gobballs Dungeon", Lexicon::Shipped},
        Case{"Royal Gobball dungeon now", "en", L::fr, "Donjon Bouftou royal maintenant", Lexicon::Shipped},
        // A lexicon rendering stands as a token while the word rules run.
        Case{"je fais la bourde",
             "fr",
             L::en,
             "I am doing La Bourde",
             Lexicon::Base,
             {entry("La Bourde", "La Bourde")}}));

// The translator over the term index against the literal reference.

struct Pair {
  const char* source;
  LanguageCode target;
};
const Pair kPairs[] = {{"fr", L::en}, {"en", L::fr}, {"fr", L::es},   {"fr", L::pt},  {"es", L::fr},
                       {"pt", L::fr}, {"es", L::en}, {"pt", L::en},   {"en", L::es},  {"en", L::pt},
                       {"es", L::pt}, {"pt", L::es}, {"auto", L::en}, {"auto", L::fr}};

void expectSame(const std::shared_ptr<const EntryList>& list, const std::vector<std::string>& lines) {
  const auto index = indexed(list);
  const LiteralLexicon literal(list);
  TermPatternStore patterns;
  for (const std::string& line : lines) {
    for (const Pair& pair : kPairs) {
      const std::string expected = translated(literal, line, pair.source, pair.target);
      const SourceLanguage source = *parseSourceLanguage(pair.source);
      ASSERT_EQ(toUtf8(translateOffline(*index, patterns, toUtf16(line), source, pair.target)), expected)
          << line << " (" << pair.source << " -> " << languageName(pair.target) << ")";
    }
  }
}

std::vector<std::string> corpus() {
  std::vector<std::string> lines;
  for (const char* file : {"offline-lines.txt", "chat-lines.txt", "chat-samples.txt"}) {
    auto more = readLines(std::string(DIFFERENTIAL_CORPUS) + "/" + file);
    lines.insert(lines.end(), more.begin(), more.end());
  }
  return lines;
}

// Entries whose forms the fuzzed lines use, with the traps of the algorithm:
// context-sensitive single words, aliases, stop words, level forms, forms
// that contain others, a form with "?", names ending in "dungeon", and Greek
// letters whose lower case and whose case-insensitive match disagree.
std::vector<LexiconEntry> trapEntries(EntryList& store) {
  auto aliases = [&](std::initializer_list<std::string_view> list) { return store.keep(list); };
  std::vector<LexiconEntry> out;
  out.push_back(entry("Bouftou", "Gobball", true));
  out.push_back(entry("Bouftou Royal", "Royal Gobball"));
  out.back().aliases_fr = aliases({"bouf royal", "BR"});
  out.back().es = "Jalató Real";
  out.back().pt = "Papatudo Real";
  out.push_back(entry("Tofu", "Tofu"));
  out.back().es = "Tofu";
  out.push_back(entry("Kralamoure Géant", "Giant Kralove"));
  out.back().aliases_fr = aliases({"kralamoure", "krala"});
  out.push_back(entry("Niveau 200", "Level 200"));
  out.push_back(entry("Salle du trône", "Throne Room Dungeon"));
  out.push_back(entry("quoi ?", "what?"));
  out.push_back(entry("base", "base"));
  out.push_back(entry("Σίσυφος", "Sisyphus"));
  out.push_back(entry("Bouftou des Bois", "Woodland Gobball", true));
  out.push_back(entry("Prespic", "Prespic"));
  out.back().pt = "Espinheiro";
  out.push_back(entry("La Bourde", "La Bourde"));
  out.push_back(entry("Gobball Dungeon", "Gobball Dungeon"));
  out.back().es = "Mazmorra de los Jalatós";
  return out;
}

std::vector<std::string> fuzzedLines(std::size_t count, unsigned seed) {
  const std::vector<std::string> words = {
      "dj",
      "donjon",
      "DJ",
      "du",
      "de la",
      "de l'",
      "d'",
      "des",
      "de",
      "dungeon",
      "Dungeon",
      "bouftou",
      "Bouftou",
      "BOUFTOU",
      "royal",
      "Royal",
      "bouf royal",
      "br",
      "BR",
      "tofu",
      "kralamoure",
      "krala",
      "géant",
      "niveau 200",
      "level",
      "salle du trône",
      "quoi ?",
      "quoi",
      "base",
      "σίσυφος",
      "ΣΊΣΥΦΟΣ",
      "σίσυφοσ",
      "bois",
      "des bois",
      "prespic",
      "espinheiro",
      "la bourde",
      "gobball",
      "Royal Gobball",
      "Gobball Dungeon",
      "jalató real",
      "salut",
      "merci",
      "je cherche",
      "on fait",
      "ça te dit",
      "?",
      "!",
      ",",
      ".",
      "/",
      "-",
      "[",
      "]",
      "__OFFTOK_0__",
      "$1",
      "$&",
      "ile des wabbits",
      "Wabbit Island",
      "iop",
      "Iop",
      "sacri",
      "crâ",
      "busco",
      "procuro",
      "vendo",
      "looking for",
      "the",
      "Gobballs",
      "mob",
      "ravageur",
      "pano sasa",
      "  ",
      "é",
      "Ça",
      "ca",
      "te",
      "dit",
      "hola",
      "olá",
      "y",
      "e",
      "com",
      "con",
      "/w Kiki",
      "/g",
      "frigost",
      "Σ",
      "ς",
      "µ",
      "μ",
  };
  std::mt19937 rng(seed);
  std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1), length(1, 9), glue(0, 5);
  std::vector<std::string> lines;
  for (std::size_t n = 0; n < count; ++n) {
    std::string line;
    for (std::size_t w = length(rng); w > 0; --w) {
      line += words[pick(rng)];
      const std::size_t g = glue(rng);
      line += g == 0 ? "" : g == 1 ? "  " : " ";
    }
    lines.push_back(line);
  }
  return lines;
}

// Skipping the rows whose required literals a line lacks changes nothing, for
// the whole table and for its first matching row.
TEST(OfflineTables, RowFilterKeepsEveryResult) {
  std::vector<std::string> lines = corpus();
  const auto fuzzed = fuzzedLines(3000, 7);
  lines.insert(lines.end(), fuzzed.begin(), fuzzed.end());
  const auto rows = readLines(std::string(DIFFERENTIAL_CORPUS) + "/offline-row-lines.txt");
  lines.insert(lines.end(), rows.begin(), rows.end());
  for (const auto& [name, count] : kTables) {
    const RuleTable table = RuleTable::embedded(translationTables(), name);
    for (const std::string& line : lines) {
      const std::u16string text = toUtf16(line);
      std::u16string everyRow = text;
      for (const RewriteRule& row : table.rows())
        if (auto out = row.applyIfMatched(everyRow)) everyRow = std::move(*out);
      ASSERT_EQ(table.apply(text), everyRow) << name << ": " << line;
      std::u16string first = text;
      const bool applied = table.applyFirstMatching(first);
      std::u16string expected = text;
      bool expectedApplied = false;
      for (const RewriteRule& row : table.rows()) {
        if (auto out = row.applyIfMatched(expected)) {
          expected = std::move(*out);
          expectedApplied = true;
          break;
        }
      }
      ASSERT_EQ(applied, expectedApplied) << name << ": " << line;
      ASSERT_EQ(first, expected) << name << ": " << line;
    }
  }
}

TEST(OfflineIndexed, AgreesWithLiteralOnCorpusWithBaseList) { expectSame(baseWith({}), corpus()); }

TEST(OfflineIndexed, AgreesWithLiteralOnFuzzedLines) {
  EntryList store;
  const auto list = baseWith(trapEntries(store));
  expectSame(list, fuzzedLines(700, 20261213));
}

// With the shipped lexicon the literal reference is slow (every dungeon form
// is compiled on each line that names a dungeon), so a sample of lines.
TEST(OfflineIndexed, AgreesWithLiteralOnShippedLexicon) {
  std::vector<std::string> lines = readLines(std::string(DIFFERENTIAL_CORPUS) + "/offline-lines.txt");
  lines.resize(std::min<std::size_t>(lines.size(), 30));
  for (const char* line : {"dj bouftou royal", "on fait le donjon du bouftou royal ?", "Royal Gobball dungeon",
                           "qui pour dj kralamoure ce soir", "LF 2 for Royal Gobball Dungeon"})
    lines.emplace_back(line);
  expectSame(shippedEntries(), lines);
}

ServicesOptions quietServices(const std::string& assets) {
  ServicesOptions options;
  options.datasets = std::make_shared<FolderDatasetSource>(assets);
  options.warn = [](const std::string&) {};
  return options;
}

// The entry point picks the working list with the services' published
// entries, and keeps its index.
TEST(OfflineEntryPoint, ChoosesTheWorkingList) {
  auto handed = std::make_shared<EntryList>();
  handed->push_back(entry("La Bourde", "The Blunder"));
  // Nothing published: a small handed list comes after the base term table.
  Services unpublished(quietServices(std::string(LEXICON_FIXTURES) + "/none"));
  EXPECT_EQ(translateOffline(unpublished, "je fais la bourde", handed, L::fr, L::en), "I am doing The Blunder");
  // A large published list is used in its place.
  Services services(quietServices(defaultAssetsDir()));
  services.lexicon();
  ASSERT_GT(services.publishedEntries()->size(), 500u);
  EXPECT_EQ(translateOffline(services, "[Bouftou Royal]", handed, L::fr, L::en), "[Royal Gobball]");
  EXPECT_EQ(translateOffline(services, "[Bouftou Royal]", nullptr, L::fr, L::en), "[Royal Gobball]");
  EXPECT_EQ(translateOffline(services, "je fais la bourde", handed, L::fr, L::en), "I am doing the bourde");
  // A large handed list wins over the published one.
  auto large = std::make_shared<EntryList>();
  for (int i = 0; i < 501; ++i) large->push_back(entry("La Bourde", "The Blunder"));
  EXPECT_EQ(translateOffline(services, "je fais la bourde", large, L::fr, L::en), "I am doing The Blunder");
  EXPECT_EQ(translateOffline(services, "[Bouftou Royal]", large, L::fr, L::en), "[Bouftou Royal]");
}

}  // namespace
}  // namespace parlavista

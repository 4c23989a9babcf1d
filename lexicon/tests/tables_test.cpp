// The built-in term tables, the built-in entries and the category labels.
#include "parlavista/categories.h"
#include "parlavista/lexicon.h"
#include "parlavista/lexicon_error.h"
#include "parlavista/term_tables.h"

#include "test_util.h"

#include <gtest/gtest.h>

#include <map>

namespace parlavista {
namespace {

// Pins positions, row counts and sample values of the compiled lexicon data, so that a lost or
// added row, or a moved boundary row, makes a test fail. parseTermTables also runs on small texts
// written in the tests, good and broken, which checks the row format and the error messages apart
// from the real data. The list from buildBuiltinEntries is then checked for the order in which the
// tables follow each other, for keys that give no entry and for the fields of sample entries. The
// expected positions and totals are literals, so a deliberate change to the data must be matched
// here. The tests share no changed state and can run in any order.
TEST(TermTables, MapTablesKeepTheirListedOrder) {
  EXPECT_EQ(ZoneTable.front().key, "enutrosor");
  EXPECT_EQ(ZoneTable.front().en, "Enurado");
  EXPECT_EQ(ZoneTable.back().key, "abysses de sufokia");
  EXPECT_EQ(ZoneTable.back().en, "Sufokia Abyss");
  EXPECT_EQ(BossNicknameTable.front().key, "maxi-malle");
  EXPECT_EQ(BossNicknameTable.back().key, "sphincter cell");
  EXPECT_EQ(ClassNicknameTable.front().key, "roublard");
  EXPECT_EQ(ClassNicknameTable.back().key, "forgelance");
  // Two neighbouring keys share one English name, so `en` does not identify a row.
  EXPECT_EQ(BossNicknameTable[1].en, "Beeteloot");
  EXPECT_EQ(BossNicknameTable[2].en, "Beeteloot");
}

TEST(TermTables, FamilyTablesDifferOnlyInTheBworkChaferOrder) {
  ASSERT_EQ(MonsterFamilyTable.size(), FamilyNameTable.size());
  for (std::size_t i = 0; i < MonsterFamilyTable.size(); ++i) {
    // Swaps 19 and 20 and leaves other indexes alone: row 19 of one table is compared with row 20
    // of the other, and the reverse. A row inserted before this pair in both tables shifts it, and
    // these two numbers must move along.
    const std::size_t j = i == 19 ? 20 : i == 20 ? 19 : i;
    EXPECT_EQ(MonsterFamilyTable[i].fr, FamilyNameTable[j].plural.fr) << i;
    EXPECT_EQ(MonsterFamilyTable[i].fr_singular, FamilyNameTable[j].singular.fr) << i;
  }
  EXPECT_EQ(MonsterFamilyTable[19].fr, "Bworks");
  EXPECT_EQ(FamilyNameTable[19].plural.fr, "Chafers");
}

TEST(TermTables, BaseTermsOnlyButinRowsCarrySpanishAndPortuguese) {
  const auto& base = BaseTermTable();
  ASSERT_EQ(base.size(), 90u);
  int withSpanish = 0;
  for (const LexiconEntry& entry : base) {
    // Counts entries whose optional is set, whatever text it holds. Only the total is compared, so
    // row 9 below is checked by value as well.
    if (entry.es) ++withSpanish;
    EXPECT_TRUE(entry.aliases_fr.has_value());
    EXPECT_FALSE(entry.context_sensitive);
  }
  EXPECT_EQ(withSpanish, 2);
  EXPECT_EQ(base[9].fr, "butin 4");
  EXPECT_EQ(base[9].es, "B4 (botín 4)");
  EXPECT_EQ(base[0].note, "Wanted notice / Bounty monster. Ex: \"recrute pour avis\" -> \"LF group for bounty\"");
  // Rows 45 and 46 are the two sides of a category boundary: 46 rows (0 to 45) come before the
  // quests, which leaves 44 of the 90.
  EXPECT_EQ(base[45].category, "bounties_and_hunting");
  EXPECT_EQ(base[46].category, "quests");
}

TEST(TermTables, CompiledDataHoldsEveryRowOfEveryTable) {
  EXPECT_EQ(BaseTermRows.size(), 90u);
  EXPECT_EQ(ZoneTable.size(), 23u);
  EXPECT_EQ(ClassTable.size(), 19u);
  EXPECT_EQ(ClassNicknameTable.size(), 22u);
  EXPECT_EQ(BossTable.size(), 39u);
  EXPECT_EQ(BossNicknameTable.size(), 71u);
  EXPECT_EQ(MonsterFamilyTable.size(), 30u);
  EXPECT_EQ(FamilyNameTable.size(), 30u);
  // Every list of terms, counted: 962 terms in 256 lists.
  std::size_t terms = 0;
  for (const BaseTermRow& row : BaseTermRows) terms += row.aliases_fr.size();
  for (const ClassRow& row : ClassTable) terms += row.shortForms.size();
  for (const ClassNicknamePair& row : ClassNicknameTable) terms += row.shortForms.size();
  for (const BossRow& row : BossTable) terms += row.terms.size();
  for (const MonsterFamilyRow& row : MonsterFamilyTable) terms += row.shortForms.size();
  // A family row adds two lists, one for the plural and one for the singular form.
  for (const FamilyNameRow& row : FamilyNameTable) terms += row.plural.terms.size() + row.singular.terms.size();
  // Only the sum is pinned: a term moved from one list to another leaves it unchanged, while one
  // dropped or added term shows up.
  EXPECT_EQ(terms, 962u);
  // Escapes and accents read back as written.
  EXPECT_EQ(ClassTable[10].shortForms[5], "sacrógrito");
  EXPECT_EQ(BossTable[18].terms[4], "gourlo, o terrível");
  // An empty list of short forms is valid in a row; the key is printed to show which row has moved
  // here if this fails.
  EXPECT_TRUE(ClassNicknameTable[7].shortForms.empty()) << ClassNicknameTable[7].key;
}

TEST(TermTables, ReadsEachTableFromItsRows) {
  // The text mixes what the reader must cope with: a comment line, a blank line, a row ended by CR
  // LF and a last row with no line end. The two literals of the family_name row join into one
  // line, since a row may not be split.
  const TermTables tables = parseTermTables(
      "# comment\n"
      "\n"
      R"({"table": "base_term", "fr": "a", "en": "b", "aliases_fr": [], "category": "c", "note": "d"})"
      "\n"
      R"({"table": "base_term", "fr": "a", "en": "b", "es": "e", "pt": "p", "aliases_fr": ["x"], "category": "c", "note": "d"})"
      "\r\n"
      R"({"table": "family_name", "fr": "F", "en": "E", "es": "S", "pt": "P", "terms": ["f"], )"
      R"("fr_singular": "f1", "en_singular": "e1", "es_singular": "s1", "pt_singular": "p1", "terms_singular": ["g", "h"]})",
      "test");
  ASSERT_EQ(tables.baseTerms.size(), 2u);
  // In a parsed row, a left-out "es" or "pt" reads as an empty string, whereas a LexiconEntry
  // leaves its optional unset.
  EXPECT_EQ(tables.baseTerms[0].es, "");
  EXPECT_EQ(tables.baseTerms[0].pt, "");
  EXPECT_TRUE(tables.baseTerms[0].aliases_fr.empty());
  EXPECT_EQ(tables.baseTerms[1].pt, "p");
  ASSERT_EQ(tables.familyNames.size(), 1u);
  EXPECT_EQ(tables.familyNames[0].plural.pt, "P");
  EXPECT_EQ(tables.familyNames[0].singular.fr, "f1");
  ASSERT_EQ(tables.familyNames[0].singular.terms.size(), 2u);
  EXPECT_EQ(tables.familyNames[0].singular.terms[1], "h");
  // A table with no rows in the text comes back empty and is not an error.
  EXPECT_TRUE(tables.zones.empty());
}

TEST(TermTables, RowsThatDoNotReadNameTheirLine) {
  // Each row has one defect, paired with the exact message expected. A cut-off object and a valid
  // JSON array give the same message, because a row has to be a complete object.
  const struct {
    std::string_view row, why;
  } cases[] = {
      {R"({"table": "zone", "key": "a")", "not a JSON object"},
      {R"(["zone", "a", "b"])", "not a JSON object"},
      {R"({"key": "a", "en": "b"})", "missing \"table\""},
      {R"({"table": "zones", "key": "a", "en": "b"})", "unknown table \"zones\""},
      {R"({"table": "zone", "key": "a"})", "missing \"en\""},
      {R"({"table": "zone", "key": "a", "en": 3})", "\"en\" is not a string"},
      {R"({"table": "zone", "key": "a", "en": "b", "fr": "c"})", "fields other than those of its table"},
      {R"({"table": "boss", "fr": "a", "en": "b", "es": "c", "pt": "d"})", "\"terms\" is missing or not a list"},
      {R"({"table": "boss", "fr": "a", "en": "b", "es": "c", "pt": "d", "terms": ["x", ""]})",
       "\"terms\" holds something other than a non-empty string"},
      {R"({"table": "boss", "fr": "a", "en": "b", "es": "c", "pt": "d", "terms": "x"})",
       "\"terms\" is missing or not a list"},
  };
  for (const auto& c : cases) {
    const std::string text =
        "# first line\n"
        R"({"table": "zone", "key": "k", "en": "K"})"
        "\n" +
        std::string(c.row);
    try {
      parseTermTables(text, "tables.jsonl");
      // Reached only when parsing did not throw; without it, an accepted bad row would pass
      // unnoticed.
      ADD_FAILURE() << c.row;
    } catch (const LexiconError& e) {
      EXPECT_EQ(e.code(), LexiconErrorCode::BadTableData);
      EXPECT_EQ(std::string(e.what()), "tables.jsonl:3: " + std::string(c.why)) << c.row;
    }
  }
}

TEST(BuiltinEntries, AreTheTablesInOrderWithSkippedKeys) {
  const EntryList entries = buildBuiltinEntries();
  // The total is the sum of the parts: 90 + 23 + 19 + 68 + 57 = 257.
  ASSERT_EQ(entries.size(), 257u);
  // Boundaries: 90 base terms, 23 zones, 19 classes, 68 bosses, 57 family forms.
  const std::vector<std::pair<std::size_t, std::string>> expected = {
      {0, "avis de recherche"},
      {89, "Restaurer la Constitution"},
      {90, "Enutrosor"},
      {92, "Xélorium"},
      {112, "Abysses de sufokia"},
      {113, "Roublard"},
      {116, "Feca"},
      {131, "Forgelance"},
      {132, "Maxi malle"},
      {133, "Maximalle"},
      {199, "Sphincter cell"},
      {200, "Ravageurs"},
      {201, "Ravageur"},
      {256, "Prespic"},
  };
  // The positions are the first and last of each block, for example zones from 90 to 112 (90 + 23
  // - 1) and classes from 113. A block that grows or shrinks shifts all later ones, so the first
  // failing position points to the block at fault.
  for (const auto& [position, fr] : expected) EXPECT_EQ(entries[position].fr, fr) << position;

  std::map<std::string, int, std::less<>> perCategory;
  // The category is copied into a string key, so the map does not depend on the entry's own text.
  for (const LexiconEntry& entry : entries) ++perCategory[std::string(entry.category)];
  EXPECT_EQ(perCategory["bounties_and_hunting"], 46);
  EXPECT_EQ(perCategory["quests"], 44);
  EXPECT_EQ(perCategory["zone"], 23);
  EXPECT_EQ(perCategory["builds_and_classes"], 19);
  // Bosses and family forms share this category: 68 + 57 = 125. The five counts add up to 257, so
  // no entry has a category outside these five.
  EXPECT_EQ(perCategory["monster"], 125);

  for (const LexiconEntry& entry : entries) {
    // These accented or hyphenated spellings must not become entries, while "Feca" and "Maxi
    // malle" are expected at 116 and 132 above.
    EXPECT_NE(entry.fr, "Féca");
    EXPECT_NE(entry.fr, "Xélor");
    EXPECT_NE(entry.fr, "Crâ");
    EXPECT_NE(entry.fr, "Maxi-malle");
    // No singular entry for the families whose singular equals the plural.
    EXPECT_NE(entry.note, "Monstre officiel (Snowfoux)");
  }
}

TEST(BuiltinEntries, MadeEntriesCarryTheirFields) {
  const EntryList entries = buildBuiltinEntries();
  // Returns a reference into `entries`, so the list must outlive the results. The category is part
  // of the search because one French name can occur in two categories. With no entry to refer to,
  // a failed search throws.
  auto find = [&](std::string_view fr, std::string_view category) -> const LexiconEntry& {
    for (const LexiconEntry& entry : entries) {
      if (entry.fr == fr && entry.category == category) return entry;
    }
    throw std::runtime_error("missing " + std::string(fr));
  };
  const LexiconEntry& boss = find("Bouftou royal", "monster");
  EXPECT_EQ(boss.en, "Royal Gobball");
  EXPECT_EQ(boss.note, "Boss de donjon / Archi-monstre Dofus");
  // The helper turns both an unset alias list and an empty one into an empty vector, so this check
  // accepts either.
  EXPECT_EQ(strings(boss.aliases_fr), std::vector<std::string>{});
  EXPECT_FALSE(boss.es.has_value());

  const LexiconEntry& rogue = find("Roublard", "builds_and_classes");
  EXPECT_EQ(rogue.en, "Rogue");
  EXPECT_EQ(strings(rogue.aliases_fr), std::vector<std::string>{"roub"});
  EXPECT_EQ(rogue.note, "Classe officielle Dofus (Rogue)");

  const LexiconEntry& zone = find("Île des wabbits", "zone");
  EXPECT_EQ(zone.en, "Wabbit Island");
  EXPECT_EQ(zone.note, "Dimension divine / Région du Monde des Douze");

  const LexiconEntry& family = find("Gelées", "monster");
  EXPECT_EQ(family.es, "Gelatinas");
  EXPECT_EQ(family.note, "Famille de monstres officielle (Jellies)");
  const LexiconEntry& single = find("Gelée", "monster");
  EXPECT_EQ(single.en, "Jelly");
  EXPECT_EQ(single.pt, "Geléia");
  EXPECT_EQ(strings(single.aliases_fr), (std::vector<std::string>{"gelée", "un gelée"}));
  EXPECT_EQ(single.note, "Monstre officiel (Jelly)");

  // The zone and the singular monster "Koalak" are both made.
  EXPECT_NO_THROW(find("Koalak", "zone"));
  EXPECT_NO_THROW(find("Koalak", "monster"));
}

TEST(BuiltinEntries, EveryCallGivesAFreshList) {
  EntryList first = buildBuiltinEntries();
  // Changes one optional field that was set and one that was unset, so that sharing between lists
  // would show in either kind.
  first[0].aliases_fr = first.keep({"changed"});
  first[0].es = "changed";
  const EntryList second = buildBuiltinEntries();
  EXPECT_EQ(second[0].aliases_fr->size(), 5u);
  EXPECT_FALSE(second[0].es.has_value());
  // The base table must stay unchanged too, or later lists built from it could carry the edit.
  EXPECT_FALSE(BaseTermTable()[0].es.has_value());
}

TEST(Categories, LabelLookup) {
  const struct {
    std::string_view id, language, label;
  } cases[] = {
      {"monster", "en", "Archi & Bestiary"},
      {"smithmagic", "pt", "Forjamagia (FM)"},
      {"combat_mechanics", "es", "Retos & Estados"},
      {"trade_and_craft", "fr", "Commerce & Métiers"},
      {"trade_and_craft", "de", "Commerce & Métiers"},
      {"quests", "", "Quêtes & Dofus"},
      {"Monster", "en", "Monster"},
      {"made_up", "fr", "made_up"},
  };
  // An unlisted language ("de") or an empty one falls back to the French label. An unknown id
  // comes back as it is, and ids are case-sensitive: "Monster" is returned unchanged instead of
  // giving "Archi & Bestiary".
  for (const auto& c : cases) EXPECT_EQ(categoryLabel(c.id, c.language), c.label) << c.id << "/" << c.language;
  EXPECT_EQ(categoryLabel("trade_and_craft"), "Commerce & Métiers");
  EXPECT_EQ(CategoryTable.front().id, "quests");
  EXPECT_EQ(CategoryTable.back().id, "monster");
  // `label` repeats the French text of `labels`, so an edit to one must be made to the other.
  for (const Category& category : CategoryTable) EXPECT_EQ(category.label, category.labels.fr);
}

}  // namespace
}  // namespace parlavista

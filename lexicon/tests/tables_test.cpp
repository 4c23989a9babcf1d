// The built-in term tables, the built-in entries and the category labels.
#include "parlavista/categories.h"
#include "parlavista/lexicon.h"
#include "parlavista/term_tables.h"

#include "test_util.h"

#include <gtest/gtest.h>

#include <map>

namespace parlavista {
namespace {

TEST(TermTables, MapTablesKeepTheirListedOrder) {
  EXPECT_EQ(ZoneTable.front().key, "enutrosor");
  EXPECT_EQ(ZoneTable.front().en, "Enurado");
  EXPECT_EQ(ZoneTable.back().key, "abysses de sufokia");
  EXPECT_EQ(ZoneTable.back().en, "Sufokia Abyss");
  EXPECT_EQ(BossNicknameTable.front().key, "maxi-malle");
  EXPECT_EQ(BossNicknameTable.back().key, "sphincter cell");
  EXPECT_EQ(ClassNicknameTable.front().key, "roublard");
  EXPECT_EQ(ClassNicknameTable.back().key, "forgelance");
  EXPECT_EQ(BossNicknameTable[1].en, "Beeteloot");
  EXPECT_EQ(BossNicknameTable[2].en, "Beeteloot");
}

TEST(TermTables, FamilyTablesDifferOnlyInTheBworkChaferOrder) {
  ASSERT_EQ(MonsterFamilyTable.size(), FamilyNameTable.size());
  for (std::size_t i = 0; i < MonsterFamilyTable.size(); ++i) {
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
    if (entry.es) ++withSpanish;
    EXPECT_TRUE(entry.aliases_fr.has_value());
    EXPECT_FALSE(entry.context_sensitive);
  }
  EXPECT_EQ(withSpanish, 2);
  EXPECT_EQ(base[9].fr, "butin 4");
  EXPECT_EQ(base[9].es, "B4 (botín 4)");
  EXPECT_EQ(base[0].note, "Wanted notice / Bounty monster. Ex: \"recrute pour avis\" -> \"LF group for bounty\"");
  EXPECT_EQ(base[45].category, "bounties_and_hunting");
  EXPECT_EQ(base[46].category, "quests");
}

TEST(BuiltinEntries, AreTheTablesInOrderWithSkippedKeys) {
  const EntryList entries = buildBuiltinEntries();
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
  for (const auto& [position, fr] : expected) EXPECT_EQ(entries[position].fr, fr) << position;

  std::map<std::string, int, std::less<>> perCategory;
  for (const LexiconEntry& entry : entries) ++perCategory[std::string(entry.category)];
  EXPECT_EQ(perCategory["bounties_and_hunting"], 46);
  EXPECT_EQ(perCategory["quests"], 44);
  EXPECT_EQ(perCategory["zone"], 23);
  EXPECT_EQ(perCategory["builds_and_classes"], 19);
  EXPECT_EQ(perCategory["monster"], 125);

  for (const LexiconEntry& entry : entries) {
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
  auto find = [&](std::string_view fr, std::string_view category) -> const LexiconEntry& {
    for (const LexiconEntry& entry : entries) {
      if (entry.fr == fr && entry.category == category) return entry;
    }
    throw std::runtime_error("missing " + std::string(fr));
  };
  const LexiconEntry& boss = find("Bouftou royal", "monster");
  EXPECT_EQ(boss.en, "Royal Gobball");
  EXPECT_EQ(boss.note, "Boss de donjon / Archi-monstre Dofus");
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
  first[0].aliases_fr = first.keep({"changed"});
  first[0].es = "changed";
  const EntryList second = buildBuiltinEntries();
  EXPECT_EQ(second[0].aliases_fr->size(), 5u);
  EXPECT_FALSE(second[0].es.has_value());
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
  for (const auto& c : cases) EXPECT_EQ(categoryLabel(c.id, c.language), c.label) << c.id << "/" << c.language;
  EXPECT_EQ(categoryLabel("trade_and_craft"), "Commerce & Métiers");
  EXPECT_EQ(CategoryTable.front().id, "quests");
  EXPECT_EQ(CategoryTable.back().id, "monster");
  for (const Category& category : CategoryTable) EXPECT_EQ(category.label, category.labels.fr);
}

}  // namespace
}  // namespace parlavista

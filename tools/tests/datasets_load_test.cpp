// Loads the shipped datasets through the lexicon loader: both must be read
// without falling back to the built-in entries, and every entry must land in
// a known category. Prints the per-category counts of the loaded lexicon and
// checks them against the counts of the shipped data, so that a change of the
// datasets, of the built-in tables or of the merge that adds or loses entries
// shows here (update the table below together with the README).
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <string>
#include <string_view>

#include "parlavista/categories.h"
#include "parlavista/lexicon.h"

namespace parlavista {
namespace {

// Entries of the loaded lexicon: in total, per source and per category.
constexpr std::size_t kLoadedTotal = 17254;
constexpr LexiconComposition kLoadedComposition{495, 256, 16503};
const std::map<std::string, std::size_t, std::less<>> kLoadedPerCategory = {
    {"quests", 1859},
    {"bounties_and_hunting", 231},
    {"combat", 51},
    {"combat_and_states", 18},
    {"characteristics", 85},
    {"equipment", 4559},
    {"smithmagic", 65},
    {"dungeons_and_social", 252},
    {"builds_and_classes", 51},
    {"trade_and_craft", 6188},
    {"chat", 103},
    {"zone", 23},
    {"zones_and_locations", 67},
    {"combat_mechanics", 10},
    {"spells_and_classes", 1076},
    {"breeding_and_mounts", 462},
    {"monster", 2154},
};
constexpr std::size_t kLoadedContextSensitive = 1391;

Lexicon loadShipped(std::string& warnings) {
  FolderDatasetSource source(defaultAssetsDir());
  return buildLexicon(source, [&](const std::string& w) { warnings += w; });
}

const LexiconEntry* findEntry(const Lexicon& lexicon, std::string_view fr, std::string_view category) {
  for (const LexiconEntry& entry : *lexicon.entries) {
    if (entry.fr == fr && entry.category == category) return &entry;
  }
  return nullptr;
}

TEST(ShippedDatasets, LoadWithoutFallback) {
  std::string warnings;
  Lexicon lexicon = loadShipped(warnings);

  ASSERT_EQ(lexicon.origin, LexiconOrigin::Datasets) << warnings;
  EXPECT_FALSE(lexicon.warning.has_value());
  EXPECT_EQ(warnings, "");
  ASSERT_TRUE(lexicon.entries);
  EXPECT_GE(lexicon.composition.primary, 400u);
  EXPECT_GT(lexicon.composition.supplementary, 4000u);
  EXPECT_EQ(lexicon.entries->size(),
            lexicon.composition.primary + lexicon.composition.builtin + lexicon.composition.supplementary);

  // The community dictionary's other members travel with the lexicon.
  std::vector<std::string> names;
  for (const auto& member : lexicon.members) names.push_back(member.name);
  EXPECT_EQ(names, (std::vector<std::string>{"meta", "alias_conflicts"}));

  std::map<std::string, std::size_t, std::less<>> counts;
  for (const LexiconEntry& entry : *lexicon.entries) {
    EXPECT_FALSE(entry.fr.empty());
    EXPECT_FALSE(entry.en.empty()) << entry.fr;
    ++counts[std::string(entry.category)];
  }
  for (const auto& [id, n] : counts) {
    bool known = std::any_of(CategoryTable.begin(), CategoryTable.end(), [&](const Category& c) { return c.id == id; });
    EXPECT_TRUE(known) << "unknown category " << id;
  }
  std::cout << "loaded lexicon: " << lexicon.entries->size() << " entries (" << lexicon.composition.primary
            << " community, " << lexicon.composition.builtin << " built-in, " << lexicon.composition.supplementary
            << " official)\n";
  for (const Category& c : CategoryTable) {
    auto it = counts.find(std::string(c.id));
    std::cout << "  " << c.id << ": " << (it == counts.end() ? 0 : it->second) << "\n";
  }

  EXPECT_EQ(lexicon.entries->size(), kLoadedTotal);
  EXPECT_EQ(lexicon.composition.primary, kLoadedComposition.primary);
  EXPECT_EQ(lexicon.composition.builtin, kLoadedComposition.builtin);
  EXPECT_EQ(lexicon.composition.supplementary, kLoadedComposition.supplementary);
  EXPECT_EQ(counts, kLoadedPerCategory);
  std::size_t sensitive = std::count_if(lexicon.entries->begin(), lexicon.entries->end(),
                                        [](const LexiconEntry& e) { return e.context_sensitive; });
  EXPECT_EQ(sensitive, kLoadedContextSensitive);
}

// Class spells, treasure-hunt clues and item types reach the lexicon with
// their category, note, languages and context flag.
TEST(ShippedDatasets, SpellsCluesAndItemTypes) {
  std::string warnings;
  Lexicon lexicon = loadShipped(warnings);
  ASSERT_EQ(lexicon.origin, LexiconOrigin::Datasets) << warnings;

  struct Expected {
    std::string_view fr, category, en, note;
    bool has_es, has_pt, context_sensitive;
  };
  const Expected cases[] = {
      {"Raulebaque", "spells_and_classes", "Rhol Bak", "Sort de classe : Xélor (Class spell: Xelor)", true, true,
       false},
      {"Bulle", "spells_and_classes", "Bubble", "Sort de classe : Féca (Class spell: Feca)", true, true, true},
      {"Maîtrise des Invocations", "spells_and_classes", "Summons Skill", "Sort commun (Common spell)", true, true,
       false},
      {"Ancre dorée", "bounties_and_hunting", "Golden Anchor", "Indice de chasse au trésor (Treasure-hunt clue)", true,
       false, false},
      {"Grelot", "bounties_and_hunting", "Bell", "Indice de chasse au trésor (Treasure-hunt clue)", true, false, true},
      {"Baguette", "equipment", "Wand", "Type d'objet (Item type)", true, true, true},
  };
  for (const Expected& want : cases) {
    const LexiconEntry* entry = findEntry(lexicon, want.fr, want.category);
    ASSERT_NE(entry, nullptr) << want.fr;
    EXPECT_EQ(entry->en, want.en) << want.fr;
    EXPECT_EQ(entry->note, want.note) << want.fr;
    EXPECT_EQ(entry->es.has_value(), want.has_es) << want.fr;
    EXPECT_EQ(entry->pt.has_value(), want.has_pt) << want.fr;
    EXPECT_EQ(entry->context_sensitive, want.context_sensitive) << want.fr;
  }
}

// Dungeons, their monsters, items, quests, achievements, titles and the
// characters of the daily offerings reach the lexicon in their categories;
// a name the lexicon already had keeps its first sense; quest and achievement
// names made of everyday words are not in the lexicon at all.
TEST(ShippedDatasets, DungeonsItemsQuestsAndTitles) {
  std::string warnings;
  Lexicon lexicon = loadShipped(warnings);
  ASSERT_EQ(lexicon.origin, LexiconOrigin::Datasets) << warnings;

  struct Expected {
    std::string_view fr, category, en, note, es, pt;
    bool context_sensitive;
  };
  const Expected cases[] = {
      {"Chambre de Tal Kasha", "dungeons_and_social", "Chamber of Tal Kasha", "Donjon (Dungeon)", "", "", false},
      {"Ivremor", "monster", "Drunkyller", "Monstre de donjon (Dungeon monster)", "", "", false},
      {"Bois de Frêne", "trade_and_craft", "Ash Wood", "Ressource (Resource)", "", "", false},
      {"Rubis", "trade_and_craft", "Ruby", "Ressource (Resource)", "", "", true},
      {"Pain d'Incarnam", "trade_and_craft", "Incarnam Bread", "Consommable (Consumable)", "Pan de Incarnam",
       "Pão de Incarnam", false},
      // The current game's names, the older spelling kept as an alias.
      {"Dragodinde Ébène", "breeding_and_mounts", "Ebony Dragoturkey", "Monture (Mount)", "Dragopavo ébano",
       "Dragoperu Ébano", false},
      {"Panoplie d'apparat de Jiva", "equipment", "Jiva Ceremonial Set", "Panoplie (Item set)", "Set cosmético de Jiva",
       "Conjunto de Aparência de Jiva", false},
      {"Larve Bleue", "monster", "Blue Larva", "Monstre (Monster)", "Larva azul", "", false},
      {"Boisson", "trade_and_craft", "Drink", "Type de consommable (Consumable type)", "Bebida", "Bebida", true},
      {"On recherche Qil Bil", "quests", "Wanted: Qil Bil", "Quête (Quest)", "", "", false},
      {"Draguisla Tortilla", "quests", "Draguisla Tortilla", "Succès (Achievement)", "Draguisla Tortilla", "", false},
      {"Vampyre Ultyme", "quests", "Ultymyte Vampyre", "Titre (Title)", "Vampyro Suprym", "Vampyro Superyor", false},
      {"Moomoo", "quests", "Moomoo", "PNJ des offrandes de l'Almanax (Almanax offering NPC)", "", "", false},
      // Already a sub-zone: the dungeon of the same name adds nothing.
      {"Tofulailler Royal", "zones_and_locations", "Royal Tofu House", "Sous-zone (Subarea)", "Tofullinero Real", "",
       false},
  };
  for (const Expected& want : cases) {
    const LexiconEntry* entry = findEntry(lexicon, want.fr, want.category);
    ASSERT_NE(entry, nullptr) << want.fr;
    EXPECT_EQ(entry->en, want.en) << want.fr;
    EXPECT_EQ(entry->note, want.note) << want.fr;
    EXPECT_EQ(entry->es.value_or(""), want.es) << want.fr;
    EXPECT_EQ(entry->pt.value_or(""), want.pt) << want.fr;
    EXPECT_EQ(entry->context_sensitive, want.context_sensitive) << want.fr;
  }
  EXPECT_EQ(findEntry(lexicon, "Tofulailler Royal", "dungeons_and_social"), nullptr);
  const LexiconEntry* ebony = findEntry(lexicon, "Dragodinde Ébène", "breeding_and_mounts");
  ASSERT_NE(ebony, nullptr);
  const auto& aliases = ebony->aliases();
  EXPECT_NE(std::find(aliases.begin(), aliases.end(), "dragodinde ebène"), aliases.end());
  EXPECT_EQ(findEntry(lexicon, "Dragodinde Ebène", "breeding_and_mounts"), nullptr);
  for (std::string_view fr : {"Pêche abondante", "Dragodinde Amande et Ebène"}) {
    for (const LexiconEntry& entry : *lexicon.entries) EXPECT_NE(entry.fr, fr);
  }
  for (std::string_view fr : {"Au bout du rouleau", "La fonte des glaces", "Faites une dernière prière"}) {
    for (const LexiconEntry& entry : *lexicon.entries) EXPECT_NE(entry.fr, fr);
  }
}

}  // namespace
}  // namespace parlavista

// Merging: which entry survives a shared key and what it takes from the others.
#include "parlavista/lexicon.h"
#include "parlavista/term_tables.h"
#include "parlavista/text.h"

#include "test_util.h"

#include <gtest/gtest.h>

namespace parlavista {
namespace {

// Returns the first entry with this key, or null. Only the entry's form goes through lexiconKey,
// so the key has to be passed in lower case already. The pointer leads into the given list and is
// valid only as long as that list; position is left untouched when nothing is found.
const LexiconEntry* findKey(const EntryList& entries, std::string_view key, std::size_t* position = nullptr) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (lexiconKey(entries[i].fr) == key) {
      if (position) *position = i;
      return &entries[i];
    }
  }
  return nullptr;
}

std::size_t countKey(const EntryList& entries, std::string_view key) {
  std::size_t n = 0;
  for (const LexiconEntry& entry : entries) n += lexiconKey(entry.fr) == key;
  // The comparison adds 1 or 0. Tests use the count to show that a key was folded into one entry,
  // which findKey alone would not reveal.
  return n;
}

// "pierre d'âme" shares its key with a built-in entry and "Roub" with an official one, so each
// meets a different later source.
const char* const kCommunity = R"({
  "meta": {"project": "p", "as_of": "2026-11-08"},
  "entries": [
    {"fr": "pierre d'âme", "en": "soul stone", "aliases_fr": ["pierre ame"], "category": "bounties_and_hunting",
     "context_sensitive": false, "status": "approved", "note": "", "origin": "o", "source_url": "",
     "source_kind": "community", "evidence": "attested_or_contextual"},
    {"fr": "Roub", "en": "Rogue", "aliases_fr": ["roublard"], "category": "builds_and_classes",
     "context_sensitive": true, "status": "editorial_to_review", "note": "", "origin": "o", "source_url": "",
     "source_kind": "initial_draft", "evidence": "legacy_editorial_unverified"}
  ],
  "alias_conflicts": [{"surface_form": "gg", "candidate_translations": []}]
})";

// The delimiter j is needed because the notes and forms contain a closing parenthesis followed by
// a quote, which would end a plain raw string early.
const char* const kOfficial = R"j({"entries": [
  {"fr": "Bouftou Royal", "en": "Royal Gobball", "es": "Jalató Real", "pt": "Papatudo Real",
   "aliases_fr": ["br", "dj br"], "category": "monster", "context_sensitive": false,
   "note": "Boss de donjon (Dungeon Boss)"},
  {"fr": "Corruption", "en": "Corruption", "aliases_fr": [], "category": "monster", "context_sensitive": false,
   "note": "Boss"},
  {"fr": "Corruption", "en": "Bribery", "es": "Corrupción", "pt": "Corrupção", "aliases_fr": ["corrup", "corrup enu"],
   "category": "spells_and_classes", "context_sensitive": false, "note": "Sort Enutrof"},
  {"fr": "ROUB", "en": "Rogue!", "es": "Tymador", "pt": "Ladino", "aliases_fr": ["roubi"],
   "category": "builds_and_classes", "context_sensitive": false, "note": ""},
  {"fr": "Kimbo", "en": "Kimbo", "es": "", "pt": "Kimbo PT", "aliases_fr": [], "category": "monster",
   "context_sensitive": false, "note": ""},
  {"fr": "kimbo", "en": "Kimbo", "es": "Kimbo ES", "pt": "Kimbo PT2", "aliases_fr": ["kimb"], "category": "monster",
   "context_sensitive": false, "note": ""},
  {"fr": "KIMBO", "en": "Kimbo", "es": "Kimbo ES2", "aliases_fr": ["kimb", "KIMB"], "category": "monster",
   "context_sensitive": false, "note": ""},
  {"fr": "Xelorium", "en": "Xelorium (official)", "es": "Xelorium ES", "aliases_fr": [], "category": "zones_and_locations",
   "context_sensitive": false, "note": ""},
  {"fr": "", "en": "no French form", "aliases_fr": [], "category": "chat", "context_sensitive": false, "note": ""},
  {"fr": "Gelée Royale", "en": "Royal Jelly", "aliases_fr": [], "category": "monster", "context_sensitive": false,
   "note": "", "rarity": 5}
]})j";

// Parses and merges afresh on each call, so no test sees a lexicon that another one has touched.
Lexicon mergeFixture() { return mergeLexicon(parseDataset(kCommunity), parseDatasetEntries(kOfficial)); }

TEST(Merge, OrderIsPrimaryThenBuiltinThenSupplementary) {
  const Lexicon lexicon = mergeFixture();
  const EntryList& entries = *lexicon.entries;
  // The base term "pierre d'âme" is absorbed by the community entry, and the
  // built-in monster "Koalak" by the built-in zone "Koalak".
  EXPECT_EQ(lexicon.composition.primary, 2u);
  // 257 built-in entries less the two absorbed ones.
  EXPECT_EQ(lexicon.composition.builtin, 255u);
  EXPECT_EQ(lexicon.composition.supplementary, 2u);  // "Corruption" and "Gelée Royale"
  // 2 + 255 + 2. Of the ten official entries, "Bouftou Royal", "ROUB", the three "Kimbo" and
  // "Xelorium" fold into earlier entries, the second "Corruption" folds into the first, and the
  // one with an empty French form is dropped.
  ASSERT_EQ(entries.size(), 259u);
  EXPECT_EQ(entries[0].fr, "pierre d'âme");
  EXPECT_EQ(entries[2].fr, "avis de recherche");
  // 2 + 255 = 257 is the first index after the built-in part.
  EXPECT_EQ(entries[257].fr, "Corruption");
  EXPECT_EQ(entries[258].fr, "Gelée Royale");
  // An official entry that is added whole brings its extra members along.
  ASSERT_EQ(entries[258].extra().size(), 1u);
  EXPECT_EQ(entries[258].extra()[0].json, "5");
  // The primary's other members are carried over in order.
  ASSERT_EQ(lexicon.members.size(), 2u);
  EXPECT_EQ(lexicon.members[0].name, "meta");
  EXPECT_EQ(lexicon.members[1].name, "alias_conflicts");
}

TEST(Merge, BuiltinBossAbsorbsTheOfficialEntry) {
  const Lexicon lexicon = mergeFixture();
  const LexiconEntry* boss = findKey(*lexicon.entries, "bouftou royal");
  ASSERT_NE(boss, nullptr);
  // The surviving entry keeps its own spelling, English form, category and note; only the other
  // translations and the aliases come from the official entry.
  EXPECT_EQ(boss->fr, "Bouftou royal");
  EXPECT_EQ(boss->en, "Royal Gobball");
  EXPECT_EQ(boss->category, "monster");
  EXPECT_EQ(boss->note, "Boss de donjon / Archi-monstre Dofus");
  EXPECT_EQ(boss->es, "Jalató Real");
  EXPECT_EQ(boss->pt, "Papatudo Real");
  EXPECT_EQ(strings(boss->aliases_fr), (std::vector<std::string>{"br", "dj br"}));
  EXPECT_EQ(countKey(*lexicon.entries, "bouftou royal"), 1u);
}

TEST(Merge, FirstOfTwoOfficialEntriesStaysAndTakesFromTheSecond) {
  const Lexicon lexicon = mergeFixture();
  ASSERT_EQ(countKey(*lexicon.entries, "corruption"), 1u);
  const LexiconEntry* corruption = findKey(*lexicon.entries, "corruption");
  // The second entry's "Bribery", note and category are all discarded, although it supplies the
  // translations and aliases the first one lacks.
  EXPECT_EQ(corruption->en, "Corruption");
  EXPECT_EQ(corruption->note, "Boss");
  EXPECT_EQ(corruption->category, "monster");
  EXPECT_EQ(corruption->es, "Corrupción");
  EXPECT_EQ(corruption->pt, "Corrupção");
  EXPECT_EQ(strings(corruption->aliases_fr), (std::vector<std::string>{"corrup", "corrup enu"}));
}

TEST(Merge, AliasUnionKeepsFirstOrderAndDropsRepeats) {
  const Lexicon lexicon = mergeFixture();
  const LexiconEntry* stone = findKey(*lexicon.entries, "pierre d'âme");
  EXPECT_EQ(stone->en, "soul stone");
  // The community alias leads and the built-in ones follow. The base entry has four aliases, yet
  // the union has four in total, because a repeat adds nothing.
  EXPECT_EQ(strings(stone->aliases_fr),
            (std::vector<std::string>{"pierre ame", "pda", "pierre d'ame", "gigantesque pierre d'âme"}));
  EXPECT_EQ(stone->status(), "approved");  // provenance unchanged

  // Case matters when dropping repeats: "kimb" once, "KIMB" kept.
  const LexiconEntry* kimbo = findKey(*lexicon.entries, "kimbo");
  // The three official entries bring no alias, then "kimb", then "kimb" and "KIMB".
  EXPECT_EQ(strings(kimbo->aliases_fr), (std::vector<std::string>{"kimb", "KIMB"}));
}

// This key is an exception to the completion rule: "ROUB" offers Spanish, Portuguese and the alias
// "roubi", and none of them is taken. The official entry is still absorbed, so the key occurs
// once.
TEST(Merge, RoubEntryIsNeverCompleted) {
  const Lexicon lexicon = mergeFixture();
  ASSERT_EQ(countKey(*lexicon.entries, "roub"), 1u);
  const LexiconEntry* roub = findKey(*lexicon.entries, "roub");
  EXPECT_EQ(roub->fr, "Roub");
  EXPECT_EQ(strings(roub->aliases_fr), std::vector<std::string>{"roublard"});
  EXPECT_FALSE(roub->es.has_value());
  EXPECT_FALSE(roub->pt.has_value());
}

TEST(Merge, SpanishAndPortugueseAreFilledOnceAndNeverReplaced) {
  const Lexicon lexicon = mergeFixture();
  const LexiconEntry* kimbo = findKey(*lexicon.entries, "kimbo");
  EXPECT_EQ(kimbo->fr, "Kimbo");
  // The built-in note shows which entry survived; the official ones have empty notes.
  EXPECT_EQ(kimbo->note, "Boss de donjon / Archi-monstre Dofus");
  // The first official entry's empty Spanish form adds nothing; the second
  // fills it; the third cannot replace it.
  EXPECT_EQ(kimbo->es, "Kimbo ES");
  // The first official form was filled in already, so "Kimbo PT2" comes too late.
  EXPECT_EQ(kimbo->pt, "Kimbo PT");

  // An existing empty Spanish form is filled.
  Dataset primary =
      parseDataset(R"({"entries": [{"fr": "Trucmuche", "en": "Trucmuche", "es": "", "aliases_fr": []}]})");
  // primary is moved into the merge and must not be used afterwards.
  const Lexicon filled = mergeLexicon(
      std::move(primary),
      parseDatasetEntries(R"({"entries": [{"fr": "TRUCMUCHE", "en": "x", "es": "Trucmuche ES", "aliases_fr": []}]})"));
  EXPECT_EQ((*filled.entries)[0].es, "Trucmuche ES");
  // The English form "x" is not taken over: completion does not touch a field the survivor already
  // has.
  EXPECT_EQ((*filled.entries)[0].en, "Trucmuche");
}

TEST(Merge, AccentsMakeDifferentKeys) {
  const Lexicon lexicon = mergeFixture();
  const LexiconEntry* plain = findKey(*lexicon.entries, "xelorium");
  // Neither dataset has this spelling, so the accented entry comes from the built-in table, which
  // holds both forms. Keys are lower-cased but keep their accents.
  const LexiconEntry* accented = findKey(*lexicon.entries, "xélorium");
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(accented, nullptr);
  // The built-in category wins over the official "zones_and_locations".
  EXPECT_EQ(plain->category, "zone");
  EXPECT_EQ(plain->es, "Xelorium ES");  // completed by the official entry
  EXPECT_FALSE(accented->es.has_value());
}

TEST(Merge, PrimaryWithoutEntriesGivesBuiltinThenSupplementary) {
  const Lexicon lexicon = mergeLexicon(parseDataset(R"({"meta": {"x": 1}})"), parseDatasetEntries(R"({"entries": [
    {"fr": "Tofu Royal", "en": "Royal Tofu", "aliases_fr": []},
    {"fr": "bouftou royal", "en": "x", "es": "Jalató Real", "aliases_fr": []}]})"));
  const EntryList& entries = *lexicon.entries;
  ASSERT_EQ(entries.size(), 257u);  // 256 built-in entries: the two "Koalak" fold into one
  EXPECT_EQ(entries[0].fr, "avis de recherche");
  // The 256 built-in entries take indexes 0 to 255, so the only new official entry comes last.
  EXPECT_EQ(entries[256].fr, "Tofu Royal");
  EXPECT_EQ(lexicon.members.size(), 1u);
  // The lower-case official form has the same key as the built-in entry, so it completes that one
  // instead of adding a row.
  EXPECT_EQ(findKey(entries, "bouftou royal")->es, "Jalató Real");
}

TEST(Merge, DuplicatePrimaryKeysBothStayAndTheLaterIsCompleted) {
  const Lexicon lexicon =
      mergeLexicon(parseDataset(R"({"entries": [
    {"fr": "Kimbo", "en": "first", "aliases_fr": ["a"]},
    {"fr": "kimbo", "en": "second", "aliases_fr": ["b"]},
    {"en": "no French form"}]})"),
                   parseDatasetEntries(R"({"entries": [{"fr": "KIMBO", "en": "x", "aliases_fr": ["c"]}]})"));
  const EntryList& entries = *lexicon.entries;
  // All three primary entries stay, and the built-in part loses "Kimbo" to them and one "Koalak"
  // to the other, which makes 257 - 2.
  EXPECT_EQ(entries.size(), 3u + 255u);
  // The earlier of two primary entries with one key gets nothing; later sources complete the last
  // one.
  EXPECT_EQ(strings(entries[0].aliases_fr), std::vector<std::string>{"a"});
  EXPECT_EQ(strings(entries[1].aliases_fr), (std::vector<std::string>{"b", "c"}));
  // A primary entry without a French form is kept, whereas an official one is dropped.
  EXPECT_EQ(entries[2].en, "no French form");
}

TEST(Merge, LeavesTheBaseTableUnchanged) {
  // The result is discarded on purpose. This merge completes "pierre d'âme" from the base table,
  // so a merge that wrote into the shared entry would show up below.
  mergeFixture();
  EXPECT_EQ(BaseTermTable()[6].fr, "pierre d'âme");
  EXPECT_EQ(BaseTermTable()[6].aliases_fr->size(), 4u);
}

TEST(Merge, FallbackLexiconHasMetadata) {
  const Lexicon lexicon = builtinFallbackLexicon();
  // One more than the 256 a merge leaves, since the fallback keeps both "Koalak" entries.
  EXPECT_EQ(lexicon.entries->size(), 257u);
  ASSERT_EQ(lexicon.members.size(), 1u);
  EXPECT_EQ(lexicon.members[0].name, "metadata");
  // The whole text is compared, so the order of its members and the absence of spaces count as
  // well.
  EXPECT_EQ(
      lexicon.members[0].json,
      R"({"title":"Dictionnaire Dofus Complet","version":"2.0","description":"Lexique communautaire, quêtes et avis de recherche","total_entries":257,"categories":{}})");
}

}  // namespace
}  // namespace parlavista

namespace parlavista {
namespace {

TEST(Keys, LowerCaseLikeTheEngineEverywhere) {
  std::vector<std::string> samples = {
      "Bouftou ROYAL",        "XÉLORIUM", "Île des Wabbits", "ÀÉÎÕÜÇÑ×Ø Þß", "İstanbul", "ΣΑΣ", "ÿŸ", "ǅ", "MÉLANGE Ǆ",
      std::string("A\0B", 3), ""};
  // Every code point from U+0001 to U+02FF fits one UTF-16 unit, so the cast loses nothing.
  for (char32_t c = 1; c < 0x300; ++c) {
    std::u16string one(1, static_cast<char16_t>(c));
    // The capital after the tested character must still be lower-cased, which catches a conversion
    // that stops at the first letter outside ASCII.
    samples.push_back("x" + toUtf8(one) + "Y");
  }
  for (const std::string& sample : samples) EXPECT_EQ(lexiconKey(sample), toLowerJs(sample)) << sample;
}

}  // namespace
}  // namespace parlavista

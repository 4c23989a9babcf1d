// Lexicon search: query handling, searched fields, order, limit and counts.
#include "parlavista/categories.h"
#include "parlavista/lexicon_json.h"
#include "parlavista/lexicon_search.h"
#include "parlavista/text.h"

#include "test_util.h"

#include <gtest/gtest.h>

namespace parlavista {
namespace {

std::shared_ptr<const EntryList> sampleEntries() {
  return std::make_shared<const EntryList>(parseDatasetEntries(R"({"entries": [
    {"fr": "Bouftou royal", "en": "Royal Gobball", "es": "Jalató Real", "aliases_fr": ["br", "dj br"],
     "category": "monster", "note": "Boss de donjon"},
    {"fr": "L'Éternel", "en": "The Eternal", "aliases_fr": ["eternel"], "category": "bounties_and_hunting",
     "note": "Xelorium Wanted"},
    {"fr": "Élevage", "en": "Breeding", "category": "breeding_and_mounts", "note": ""},
    {"fr": "pa", "en": "AP", "aliases_fr": [], "category": "combat", "note": "Use only in combat",
     "origin": "searchable? no", "aliases_en": ["action points"]},
    {"fr": "Brakmar", "en": "Brakmar", "aliases_fr": [], "category": "zone", "note": ""},
    {"fr": "Truc", "en": "Thing", "aliases_fr": [], "category": "custom_category", "note": "ÉNORME"}
  ]})"));
}

// shown holds positions in the index's own list, so the result has to come from the same index.
// The forms are copied into strings for comparison.
std::vector<std::string> frOf(const LexiconSearchIndex& index, const LexiconSearchResult& result) {
  std::vector<std::string> out;
  for (std::size_t i : result.shown) out.emplace_back(index.entries()[i].fr);
  return out;
}

TEST(Search, MatchesLowerCasedFieldsInLexiconOrder) {
  const LexiconSearchIndex index(sampleEntries());
  const struct {
    // A std::string rather than a C string, so that the last query keeps its NUL. Cut off there,
    // it would become "r" and match several entries.
    std::string query;
    std::vector<std::string> expected;
  } cases[] = {
      {"br", {"Bouftou royal", "Élevage", "Brakmar"}},      // alias, English form, French form
      {"  BR  ", {"Bouftou royal", "Élevage", "Brakmar"}},  // trimmed and lower-cased
      {"jalató", {"Bouftou royal"}},                        // Spanish form
      {"jalato", {}},                                       // no accent folding
      {"éternel", {"L'Éternel"}},                           // accented capital lower-cased
      {"ÉLEVAGE", {"Élevage"}},
      {"wanted", {"L'Éternel"}},             // note
      {"énorme", {"Truc"}},                  // note lower-cased
      {"action points", {}},                 // English aliases are not searched
      {"searchable", {}},                    // provenance is not searched
      {"monster", {}},                       // nor the category
      {"royal\xC2\xA0", {"Bouftou royal"}},  // no-break space trimmed
      {"l'é", {"L'Éternel"}},
      {std::string("r\0b", 3), {}},
  };
  for (const auto& c : cases) {
    const LexiconSearchResult result = index.search(c.query);
    EXPECT_EQ(frOf(index, result), c.expected) << c.query;
    // Every case has fewer matches than the default limit, so the total equals the number shown.
    EXPECT_EQ(result.total, c.expected.size()) << c.query;
  }
}

TEST(Search, FoldedMatchesFollowTheExactOnesWithTheFormFoundIn) {
  const auto entries = std::make_shared<const EntryList>(parseDatasetEntries(R"({"entries": [
    {"fr": "Jalato", "en": "Jalato", "category": "monster"},
    {"fr": "Bouftou royal", "en": "Royal Gobball", "es": "Jalató Real", "aliases_fr": ["br"], "category": "monster"},
    {"fr": "Boufmouth", "en": "Boufmouth", "pt": "Papatudo", "category": "monster"},
    {"fr": "Crâne", "en": "Skull", "aliases_fr": ["crane", "crâneur"], "category": "item"},
    {"fr": "Cœur", "en": "Heart", "es": "Corazón", "category": "item", "note": "jalato"},
    {"fr": "Niño", "en": "Child", "category": "item"}
  ]})"));
  const LexiconSearchIndex index(entries);
  // "crane" would also match the French form once accents are dropped, but the exact alias takes
  // precedence and is the form reported. A match through the French form or the note reports
  // nothing.
  const struct {
    std::string query;
    std::vector<std::string> expected;
    std::vector<std::string> forms;  // field:form per shown entry, "" for none
  } cases[] = {
      // exact matches (French form, then the note) first, then the Spanish form found without accents
      {"jalato", {"Jalato", "Cœur", "Bouftou royal"}, {"", "", "es:Jalató Real"}},
      {"JALATÓ", {"Bouftou royal", "Jalato", "Cœur"}, {"es:Jalató Real", "", ""}},
      {"papatudo", {"Boufmouth"}, {"pt:Papatudo"}},
      {"crane", {"Crâne"}, {"alias:crane"}},      // exact through the alias
      {"crâne", {"Crâne"}, {""}},                 // exact through the French form
      {"CRANEUR", {"Crâne"}, {"alias:crâneur"}},  // folded through the alias
      {"coeur", {"Cœur"}, {""}},
      {"corazon", {"Cœur"}, {"es:Corazón"}},
      {"nino", {"Niño"}, {""}},
      {"nin\xCC\x83o", {"Niño"}, {""}},  // a combining tilde
      {"zzz", {}, {}},
  };
  for (const auto& c : cases) {
    // The category and limit are spelled out only because the matching rule is the last parameter.
    const LexiconSearchResult result = index.search(c.query, "all", 150, LexiconMatching::AlsoFolded);
    EXPECT_EQ(frOf(index, result), c.expected) << c.query;
    EXPECT_EQ(result.total, c.expected.size()) << c.query;
    std::vector<std::string> forms;
    // There is one element per shown entry, in the same order; an empty field means that no form
    // needs naming.
    for (const MatchedForm& m : result.matched)
      forms.push_back(m.field.empty() ? "" : std::string(m.field) + ":" + std::string(m.form));
    EXPECT_EQ(forms, c.forms) << c.query;
    // The exact rule alone is unchanged and is the head of the list.
    const LexiconSearchResult plain = index.search(c.query);
    // Without folding, no forms are recorded at all.
    EXPECT_TRUE(plain.matched.empty());
    const auto head = frOf(index, plain);
    // For "jalato" the exact search finds "Jalato" and "Cœur", and these must be the first two of
    // the three folded results.
    EXPECT_EQ(std::vector<std::string>(c.expected.begin(), c.expected.begin() + static_cast<long>(head.size())), head)
        << c.query;
  }
  // Category and limit apply to the folded matches too; the total counts them all.
  const LexiconSearchResult limited = index.search("jalato", "monster", 1, LexiconMatching::AlsoFolded);
  EXPECT_EQ(frOf(index, limited), std::vector<std::string>{"Jalato"});
  // "Jalato" and "Bouftou royal" are the monsters found; "Cœur" matches through its note but is an
  // item.
  EXPECT_EQ(limited.total, 2u);
  // The recorded forms follow the shown entries, not the total.
  EXPECT_EQ(limited.matched.size(), 1u);
  EXPECT_EQ(index.search("", "all", 150, LexiconMatching::AlsoFolded).total, 6u);
}

TEST(Search, JsonNamesTheFormFoundInUnlessItIsDisplayed) {
  const auto entries = std::make_shared<const EntryList>(parseDatasetEntries(R"({"entries": [
    {"fr": "Boufmouth", "en": "Boufmouth", "pt": "Papatudo", "category": "monster"}
  ]})"));
  const LexiconSearchIndex index(entries);
  const auto found = index.search("papatudo", "all", 150, LexiconMatching::AlsoFolded);
  // The row displays the English "Boufmouth", which does not explain why "papatudo" found it, so
  // the Portuguese form is added.
  EXPECT_NE(lexiconSearchJson(index, found, "en", "fr").find(R"("matched":{"field":"pt","form":"Papatudo"})"),
            std::string::npos);
  // With Portuguese as the target, the row already displays the form that matched.
  EXPECT_EQ(lexiconSearchJson(index, found, "pt", "fr").find("matched"), std::string::npos);
}

TEST(Search, EmptyOrBlankQueryListsEverythingInTheCategory) {
  const LexiconSearchIndex index(sampleEntries());
  EXPECT_EQ(index.search("").total, 6u);
  // The ideographic space U+3000 is trimmed like ASCII blanks, which leaves an empty query.
  EXPECT_EQ(index.search(" \t\u3000").total, 6u);
  EXPECT_EQ(frOf(index, index.search("", "zone")), std::vector<std::string>{"Brakmar"});
  EXPECT_EQ(index.search("", "quests").total, 0u);
  // A category outside the table can still be used as a filter.
  EXPECT_EQ(index.search("", "custom_category").total, 1u);
  EXPECT_EQ(frOf(index, index.search("br", "monster")), std::vector<std::string>{"Bouftou royal"});
  // Queries ignore case, but category ids are compared exactly.
  EXPECT_EQ(index.search("br", "Monster").total, 0u);
}

TEST(Search, ShowsTheFirstMatchesAndCountsThemAll) {
  EntryList many;
  for (int i = 0; i < 400; ++i) {
    LexiconEntry entry;
    // The concatenated string ends with this statement, so the entry is given what keep() returns
    // instead.
    entry.fr = many.keep("Tofu " + std::to_string(i));
    // Every second entry matches "tofu" in two fields and must still be counted once.
    entry.en = i % 2 ? "Tofu" : "Other";
    entry.category = "monster";
    many.push_back(entry);
  }
  const LexiconSearchIndex index(std::make_shared<const EntryList>(std::move(many)));
  const LexiconSearchResult result = index.search("tofu");
  EXPECT_EQ(result.total, 400u);
  // 150 is the limit when the caller gives none, and the total above is not cut by it.
  ASSERT_EQ(result.shown.size(), 150u);
  for (std::size_t i = 0; i < 150; ++i) EXPECT_EQ(result.shown[i], i);
  EXPECT_EQ(index.search("tofu 39").total, 11u);  // "Tofu 39" and "Tofu 390".."Tofu 399"
  EXPECT_EQ(index.search("tofu", "all", 5).shown.size(), 5u);
}

TEST(Search, CategoryCountsCoverTheWholeListInTableOrder) {
  const LexiconSearchIndex index(sampleEntries());
  const auto& counts = index.categoryCounts();
  // One more than the table, because "custom_category" occurs in the entries but not in the table.
  ASSERT_EQ(counts.size(), CategoryTable.size() + 1);
  for (std::size_t i = 0; i < CategoryTable.size(); ++i) EXPECT_EQ(counts[i].id, CategoryTable[i].id);
  auto countOf = [&](std::string_view id) {
    for (const auto& c : counts) {
      if (c.id == id) return c.count;
    }
    // Stands for an id that is not listed, which has to differ from the 0 that a listed category
    // without entries gives.
    return std::size_t(99);
  };
  EXPECT_EQ(countOf("monster"), 1u);
  EXPECT_EQ(countOf("zone"), 1u);
  EXPECT_EQ(countOf("quests"), 0u);
  EXPECT_EQ(counts.back().id, "custom_category");
  EXPECT_EQ(counts.back().count, 1u);
}

TEST(Search, EmptyListFindsNothing) {
  const LexiconSearchIndex index(std::make_shared<const EntryList>());
  EXPECT_EQ(index.search("").total, 0u);
  EXPECT_EQ(index.search("br").total, 0u);
  // The table's categories are listed even with no entries, and nothing is appended after them.
  EXPECT_EQ(index.categoryCounts().size(), CategoryTable.size());
}

TEST(Search, FindsTheBuiltinBossThroughItsMergedAlias) {
  // The empty primary leaves the built-in entry as the survivor, and the aliases reach it from the
  // official one.
  const Lexicon lexicon = mergeLexicon(Dataset{}, parseDatasetEntries(R"({"entries": [
    {"fr": "Bouftou Royal", "en": "Royal Gobball", "aliases_fr": ["br", "dj br"], "category": "monster", "note": ""}]})"));
  const LexiconSearchIndex index(lexicon.entries);
  const LexiconSearchResult result = index.search("dj br");
  ASSERT_EQ(result.total, 1u);
  // The lower-case "royal" is the built-in spelling, which proves that the alias led to the merged
  // entry.
  EXPECT_EQ(index.entries()[result.shown[0]].fr, "Bouftou royal");
}

}  // namespace
}  // namespace parlavista

namespace parlavista {
namespace {

// The scan over the prepared text against a plain field-by-field check, on
// generated entries long enough for the wide comparisons and their tails.
TEST(Search, AgreesWithAFieldByFieldScan) {
  // Entries and queries are built from the same few pieces, so matches are frequent. They mix
  // cases and one-byte and two-byte letters.
  const char* const pieces[] = {"a", "b", "é", "É", "ab", "ba", " ", "Ab", "aé", "ñ", "ç", "x"};
  // The fixed seed gives the same entries and queries on each run, so a failure can be repeated.
  std::uint32_t seed = 12345;
  auto next = [&](std::uint32_t n) {
    // Unsigned arithmetic wraps around by definition, so the overflow here is intended.
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short periods, so they are shifted out. n must
    // not be zero.
    return (seed >> 8) % n;
  };
  auto word = [&](std::uint32_t maxPieces) {
    std::string w;
    // Between 0 and maxPieces pieces, so empty texts and empty queries occur as well.
    const std::uint32_t n = next(maxPieces + 1);
    for (std::uint32_t i = 0; i < n; ++i) w += pieces[next(std::size(pieces))];
    return w;
  };
  EntryList list;
  for (int i = 0; i < 1500; ++i) {
    LexiconEntry entry;
    entry.fr = list.keep(word(20));
    entry.en = list.keep(word(6));
    // Zero comes up about one time in three and leaves the form absent, so the index also meets
    // entries without it.
    if (next(3)) entry.es = list.keep(word(6));
    if (next(3)) entry.pt = list.keep(word(3));
    std::vector<std::string> aliases;
    for (std::uint32_t a = next(4); a > 0; --a) aliases.push_back(word(4));
    entry.aliases_fr = list.keep(aliases);
    entry.note = list.keep(word(40));
    entry.category = next(2) ? "monster" : "chat";
    list.push_back(entry);
  }
  const auto shared = std::make_shared<const EntryList>(list);
  const LexiconSearchIndex index(shared);

  auto lower = [](std::string_view s) { return toLowerJs(s); };
  for (int round = 0; round < 300; ++round) {
    // Every seventh round adds blanks around the query to exercise trimming; the others use up to
    // 1 to 6 pieces.
    const std::string query = round % 7 == 0 ? " " + word(3) + " " : word(1 + round % 6);
    // The plain check must prepare the query by the same rules as the index, trimming and then
    // lower-casing it.
    const std::string q = lower(trimJs(query));
    const std::string category = round % 3 == 0 ? "chat" : "all";
    std::vector<std::size_t> expected;
    for (std::size_t i = 0; i < shared->size(); ++i) {
      const LexiconEntry& e = (*shared)[i];
      if (category != "all" && e.category != category) continue;
      // Fields are checked one at a time, so a query matching only across the border of two fields
      // is not expected to hit.
      bool hit = q.empty() || lower(e.fr).find(q) != std::string::npos || lower(e.en).find(q) != std::string::npos ||
                 (e.es && lower(*e.es).find(q) != std::string::npos) ||
                 (e.pt && lower(*e.pt).find(q) != std::string::npos) || lower(e.note).find(q) != std::string::npos;
      for (std::string_view alias : e.aliases()) hit = hit || lower(alias).find(q) != std::string::npos;
      if (hit) expected.push_back(i);
    }
    const LexiconSearchResult result = index.search(query, category, 40);
    // Compared before the expected list is cut, since the total covers all matches.
    EXPECT_EQ(result.total, expected.size()) << "query \"" << query << "\"";
    // Taking the minimum matters because resize would pad a shorter list with zeros, which look
    // like valid positions.
    expected.resize(std::min<std::size_t>(expected.size(), 40));
    EXPECT_EQ(result.shown, expected) << "query \"" << query << "\"";
  }
}

// Each shown row says in which language its form is: the target's, or English
// where the entry has no form of its own in the target language.
TEST(Search, RowsNameTheLanguageOfTheirForm) {
  const LexiconSearchIndex index(std::make_shared<const EntryList>(parseDatasetEntries(R"({"entries": [
    {"fr": "Bouftou royal", "en": "Royal Gobball", "es": "Jalató Real", "pt": "", "category": "monster"},
    {"fr": "Donjon", "en": "Dungeon", "pt": "Masmorra", "category": "zone"}
  ]})")));
  // An empty query lists both rows in lexicon order, so the expected texts can simply be joined.
  const LexiconSearchResult all = index.search("");
  const struct {
    std::string target;
    std::string expected;  // display and displayLanguage of both rows
  } cases[] = {
      {"en", R"("Royal Gobball","displayLanguage":"en")"
             R"("Dungeon","displayLanguage":"en")"},
      {"es", R"("Jalató Real","displayLanguage":"es")"
             R"("Dungeon","displayLanguage":"en")"},
      {"pt", R"("Royal Gobball","displayLanguage":"en")"
             R"("Masmorra","displayLanguage":"pt")"},
  };
  for (const auto& c : cases) {
    const std::string json = lexiconSearchJson(index, all, c.target, "fr");
    std::string shown;
    // The closing quote and colon keep this from matching "displayLanguage". Starting one past the
    // last hit moves the search on to the next row.
    for (std::size_t at = json.find("\"display\":"); at != std::string::npos; at = json.find("\"display\":", at + 1)) {
      const std::size_t end = json.find(",\"category\"", at);
      // 10 is the length of the searched text, "display": with its quotes and colon. What remains
      // up to the category is the form and its language.
      shown += json.substr(at + 10, end - at - 10);
    }
    EXPECT_EQ(shown, c.expected) << c.target;
  }
}

}  // namespace
}  // namespace parlavista

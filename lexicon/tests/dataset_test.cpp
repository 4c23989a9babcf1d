// Reading datasets: member order, optional and extra members, malformed text.
#include "parlavista/lexicon.h"

#include "test_util.h"

#include <gtest/gtest.h>

namespace parlavista {
namespace {

// The three entries carry different sets of members, so optional fields are met filled, empty and
// absent. An absent field must read as no value and an empty one as an empty value, or a reader
// could not tell "not given" from "given as nothing".
TEST(Dataset, ReadsEveryFieldInAnyOrderAndKeepsExtras) {
  const Dataset dataset = parseDataset(R"({
    "entries": [
      {"note": "", "category": "monster", "context_sensitive": true, "aliases_fr": ["br", "dj br"],
       "pt": "Papatudo Real", "es": "Jalató Real", "en": "Royal Gobball", "fr": "Bouftou Royal",
       "rarity": {"level": 3, "tags": ["a", "b"]}, "aliases_en": []},
      {"fr": "pa", "en": "AP", "aliases_fr": [], "category": "combat", "context_sensitive": false,
       "status": "editorial_to_review", "note": "n", "origin": "o", "source_url": "",
       "source_kind": "initial_draft", "evidence": "legacy_editorial_unverified"},
      {"fr": "Traque", "en": "Tracking", "es": "", "category": "spells_and_classes", "note": "x",
       "context_sensitive": true, "status": "obsolete_confirmed"}
    ],
    "meta": {"as_of": "2026-11-08"},
    "updated_at": "2026-11-09T13:28:48.366Z"
  })");
  // A wrong count has to end the test here, because the lines below index the list without a check
  // of their own.
  ASSERT_EQ(dataset.entries.size(), 3u);
  const LexiconEntry& boss = dataset.entries[0];
  EXPECT_EQ(boss.fr, "Bouftou Royal");
  EXPECT_EQ(boss.es, "Jalató Real");
  EXPECT_EQ(boss.pt, "Papatudo Real");
  EXPECT_EQ(strings(boss.aliases_fr), (std::vector<std::string>{"br", "dj br"}));
  EXPECT_TRUE(boss.context_sensitive);
  EXPECT_EQ(strings(boss.aliases_en), std::vector<std::string>{});  // present and empty
  // Members that have a field or accessor of their own, such as note and category, must not turn
  // up here a second time.
  ASSERT_EQ(boss.extra().size(), 1u);
  EXPECT_EQ(boss.extra()[0].name, "rarity");
  // The value comes back without the spaces it had in the source, so the expected text is in
  // compact form.
  EXPECT_EQ(boss.extra()[0].json, R"({"level":3,"tags":["a","b"]})");

  const LexiconEntry& community = dataset.entries[1];
  EXPECT_FALSE(community.es.has_value());
  EXPECT_FALSE(community.aliases_en.has_value());
  EXPECT_EQ(community.source_url(), "");  // present and empty
  EXPECT_EQ(community.evidence(), "legacy_editorial_unverified");

  const LexiconEntry& obsolete = dataset.entries[2];
  EXPECT_EQ(obsolete.es, "");  // present and empty, not absent
  EXPECT_FALSE(obsolete.pt.has_value());
  EXPECT_FALSE(obsolete.aliases_fr.has_value());
  // aliases() gives an empty range when aliases_fr is absent, so callers can loop over it without
  // testing the optional first.
  EXPECT_TRUE(obsolete.aliases().empty());
  EXPECT_EQ(obsolete.status(), "obsolete_confirmed");
  EXPECT_FALSE(obsolete.origin().has_value());

  // The "entries" member is not listed among the others, which keep the order they have in the
  // text.
  ASSERT_EQ(dataset.members.size(), 2u);
  EXPECT_EQ(dataset.members[0].name, "meta");
  EXPECT_EQ(dataset.members[0].json, R"({"as_of":"2026-11-08"})");
  EXPECT_EQ(dataset.members[1].name, "updated_at");
}

// Valid JSON of another type is no error here: the field stays unset and the member moves to
// extra() with its value, so nothing from the dataset is lost.
TEST(Dataset, UnexpectedValueTypesAreKeptNotRead) {
  const EntryList entries = parseDatasetEntries(
      R"({"entries": [{"fr": "Tofu", "en": "Tofu", "es": null, "aliases_fr": ["tof", 3],
                       "context_sensitive": "yes", "category": "monster", "note": ""}]})");
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_FALSE(entries[0].es.has_value());
  // One number among the aliases leaves the whole list unread, instead of keeping "tof" alone.
  EXPECT_FALSE(entries[0].aliases_fr.has_value());
  EXPECT_FALSE(entries[0].context_sensitive);
  // These are es, aliases_fr and context_sensitive, in the order of the text.
  ASSERT_EQ(entries[0].extra().size(), 3u);
  EXPECT_EQ(entries[0].extra()[0].name, "es");
  EXPECT_EQ(entries[0].extra()[0].json, "null");
  EXPECT_EQ(entries[0].extra()[1].json, R"(["tof",3])");
}

TEST(Dataset, WithoutEntriesIsAnEmptyList) {
  // total_entries is an ordinary member, so its 3 does not have to agree with the empty list.
  const Dataset dataset = parseDataset(R"({"meta": {}, "total_entries": 3})");
  EXPECT_TRUE(dataset.entries.empty());
  EXPECT_EQ(dataset.members.size(), 2u);
  EXPECT_TRUE(parseDatasetEntries("{}").empty());
}

// Both readers run over the same texts, so the one that returns the entries alone must be as
// strict as the one that returns the whole dataset.
TEST(Dataset, MalformedTextIsAnError) {
  // The invalid UTF-8 case is an ordinary literal because a raw string would keep \xC3 as four
  // characters. A misspelt nul is a syntax error, unlike the null in the test above, which is just
  // a value of another type.
  const char* cases[] = {
      "",
      "{",
      R"({"entries": [ {"fr": "a"} ] } trailing)",
      R"({"entries": [ {"fr": "a",} ]})",
      "[1, 2]",
      R"("entries")",
      R"({"entries": {"fr": "a"}})",
      R"({"entries": [1]})",
      R"({"entries": [{"fr": "a"}, "b"]})",
      "{\"entries\": [{\"fr\": \"\xC3\"}]}",  // invalid UTF-8
      "<!doctype html><html></html>",
      R"({"meta": {"a": tru}, "entries": []})",  // in a member that is not read
      R"({"entries": [{"fr": "a", "x": [1, }]}]})",
      R"({"entries": [{"fr": "a", "x": 01}]})",
      R"({"entries": [{"fr": "a", "es": nul}]})",
      R"({"entries": [{"fr": "a", "context_sensitive": tru}]})",
      R"({"entries": []} })",
  };
  for (const char* text : cases) {
    EXPECT_THROW(parseDataset(text), LexiconError) << text;
    EXPECT_THROW(parseDatasetEntries(text), LexiconError) << text;
  }
}

TEST(Dataset, ErrorsSayWhatKindOfFault) {
  // Text that is not JSON and JSON of the wrong shape are told apart.
  const std::pair<const char*, LexiconErrorCode> cases[] = {
      {"{", LexiconErrorCode::NotJson},
      {R"({"entries": []} })", LexiconErrorCode::NotJson},
      {"<!doctype html>", LexiconErrorCode::NotJson},
      {"[1, 2]", LexiconErrorCode::BadShape},
      {R"({"entries": {"fr": "a"}})", LexiconErrorCode::BadShape},
      {R"({"entries": [{"fr": "a"}, "b"]})", LexiconErrorCode::BadShape},
  };
  // The text with a second closing brace counts as NotJson although the part before that brace has
  // the right shape.
  for (const auto& [text, code] : cases) {
    try {
      parseDataset(text);
      // Reached only when the text was read without an exception. The failure does not leave the
      // loop, so the remaining cases still run.
      ADD_FAILURE() << "read: " << text;
    } catch (const LexiconError& e) {
      // Comparing names instead of codes makes a mismatch readable in the output.
      EXPECT_EQ(e.codeName(), lexiconErrorCodeName(code)) << text << ": " << e.what();
    }
  }
}

TEST(Dataset, AByteOrderMarkIsSkipped) {
  // The three bytes are U+FEFF in UTF-8. The last escape ends at the brace, since a brace is no
  // hexadecimal digit.
  const Dataset dataset =
      parseDataset("\xEF\xBB\xBF{\"entries\": [{\"fr\": \"Tofu\", \"en\": \"Tofu\"}], \"meta\": 1}");
  ASSERT_EQ(dataset.entries.size(), 1u);
  EXPECT_EQ(dataset.entries[0].fr, "Tofu");
  EXPECT_EQ(dataset.members.size(), 1u);
  // Only at the start, and only once.
  EXPECT_THROW(parseDataset("\xEF\xBB\xBF\xEF\xBB\xBF{}"), LexiconError);
  EXPECT_THROW(parseDataset("{}\xEF\xBB\xBF"), LexiconError);
}

// Many members with distinct or repeated names: the first place of a name and
// the last value given to it, as a JSON object reader keeps them.
std::string manyMembers(std::size_t count, std::size_t distinct) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    // manyMembers(3, 2) gives "m0": 0,"m1": 1,"m0": 2, and so the value tells which occurrence it
    // came from. distinct is a divisor and must not be zero.
    text += "\"m" + std::to_string(i % distinct) + "\": " + std::to_string(i) + ",";
  }
  // The text ends in a comma unless count is zero, so the caller has to append one more member to
  // get valid JSON.
  return text;
}

TEST(Dataset, RepeatedMembersKeepTheirFirstPlaceAndLastValue) {
  // The largest count is one below the bound because "entries" or "fr" follows the generated
  // members and brings the object exactly to the bound.
  for (std::size_t count : {std::size_t{3}, std::size_t{40}, kMaxDatasetMembers - 1}) {
    SCOPED_TRACE(count);
    // With 3 members there are 2 names, so m0 is repeated and m1 is not; with 40 there are 20
    // names, each given twice.
    const std::size_t distinct = count > 3 ? count / 2 : 2;
    const std::string members = manyMembers(count, distinct);
    // The same members stand at the top level and inside the entry, so one text checks the rule
    // for both kinds of object.
    const Dataset dataset = parseDataset("{" + members + "\"entries\": [{" + members + "\"fr\": \"a\"}]}");
    ASSERT_EQ(dataset.members.size(), distinct);
    ASSERT_EQ(dataset.entries.size(), 1u);
    const auto extra = dataset.entries[0].extra();
    ASSERT_EQ(extra.size(), distinct);
    for (std::size_t k : {std::size_t{0}, distinct - 1}) {
      // For count 40 and distinct 20, k = 0 gives 39 - (39 % 20) = 20, and k = 19 gives 39 - (20 %
      // 20) = 39.
      const std::size_t last = count - 1 - ((count - 1 - k) % distinct);  // the last i with i % distinct == k
      EXPECT_EQ(dataset.members[k].name, "m" + std::to_string(k));
      EXPECT_EQ(dataset.members[k].json, std::to_string(last));
      EXPECT_EQ(extra[k].name, "m" + std::to_string(k));
      EXPECT_EQ(extra[k].json, std::to_string(last));
    }
  }
}

TEST(Dataset, CountsAreBounded) {
  // One over each bound is refused with the reason; at the bound it is read.
  const std::string overMembers = manyMembers(kMaxDatasetMembers + 1, kMaxDatasetMembers + 1);
  try {
    parseDataset("{\"entries\": [{" + overMembers + "\"fr\": \"a\"}]}");
    ADD_FAILURE() << "an entry with too many members was read";
  } catch (const LexiconError& e) {
    // The message shows that the count was the reason; another fault in the text would throw the
    // same type.
    EXPECT_NE(std::string(e.what()).find("more than 100000 members"), std::string::npos) << e.what();
  }
  EXPECT_THROW(parseDataset("{" + overMembers + "\"entries\": []}"), LexiconError);

  std::string entries = "{\"entries\": [";
  for (std::size_t i = 0; i < kMaxDatasetEntries; ++i) entries += "{},";
  // Dropping the last comma closes the list with exactly kMaxDatasetEntries entries.
  const std::string atBound = entries.substr(0, entries.size() - 1) + "]}";
  // None of these entries has a French form, so none is returned as a candidate, yet they count
  // towards the bound.
  EXPECT_NO_THROW(parseMergeCandidates(atBound));
  try {
    // The text still ends in a comma here, so one more object makes it one entry too many.
    parseMergeCandidates(entries + "{}]}");
    ADD_FAILURE() << "a dataset with too many entries was read";
  } catch (const LexiconError& e) {
    EXPECT_NE(std::string(e.what()).find("more than 1000000 entries"), std::string::npos) << e.what();
  }
}

TEST(Dataset, SizeIsBounded) {
  // Refused before the reader looks at the text.
  std::string text = "{\"entries\": []}";
  // Spaces after the closing brace are valid JSON, which leaves the size, one byte over the bound,
  // as the only reason to refuse the text.
  text.resize(kMaxDatasetBytes + 1, ' ');
  try {
    parseDataset(text);
    ADD_FAILURE() << "an oversized dataset was read";
  } catch (const LexiconError& e) {
    EXPECT_NE(std::string(e.what()).find("larger than 64 MiB"), std::string::npos) << e.what();
  }
}

TEST(Dataset, MergeCandidatesAreTheEntriesWithAFrenchForm) {
  const char* text = R"({"entries": [{}, {"fr": "", "en": "x", "extra": [1, 2]}, {"fr": "Tofu", "en": "Tofu", "z": 1},
                                     {"en": "y"}, {"fr": "Bwork", "en": "Bwork"}]})";
  const EntryList candidates = parseMergeCandidates(text);
  // Of the five entries, two have no "fr" and one has an empty one; both count as having no French
  // form.
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_EQ(candidates[0].fr, "Tofu");
  EXPECT_EQ(candidates[0].extra().size(), 1u);
  EXPECT_EQ(candidates[1].fr, "Bwork");
  EXPECT_EQ(parseDatasetEntries(text).size(), 5u);
  // Entries that are not kept are still checked.
  EXPECT_THROW(parseMergeCandidates(R"({"entries": [{"en": tru}]})"), LexiconError);
  EXPECT_THROW(parseMergeCandidates(R"({"entries": [1]})"), LexiconError);
}

TEST(Dataset, RenderingFallsBackToEnglish) {
  LexiconEntry entry;
  entry.fr = "Base";
  entry.en = "Base (en)";
  // An empty form is treated like a missing one, so Spanish falls back to English just as the
  // unset Portuguese does.
  entry.es = "";
  EXPECT_EQ(renderingIn(entry, "es"), "Base (en)");
  EXPECT_EQ(renderingIn(entry, "pt"), "Base (en)");
  EXPECT_EQ(renderingIn(entry, "en"), "Base (en)");
  entry.pt = "Base (pt)";
  EXPECT_EQ(renderingIn(entry, "pt"), "Base (pt)");
}

}  // namespace
}  // namespace parlavista

// The pieces the translation operations share: placeholders and their
// restoration, the stop words, the term pattern, chat prefixes, the working
// entry list.
#include <parlavista/chat_prefix.h>
#include <parlavista/corrections.h>
#include <parlavista/placeholders.h>
#include <parlavista/regex.h>
#include <parlavista/term_pattern.h>
#include <parlavista/term_stop_words.h>
#include <parlavista/term_tables.h>
#include <parlavista/text.h>
#include <parlavista/working_entries.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace parlavista {
namespace {

// Checks the shared pieces one at a time on small literal inputs, with no network or dataset
// involved. The restore suite is table-driven: each row lists targets, which fill a fresh
// placeholder table in order, so a target's position in the row is the number its placeholder
// carries. Other tests hold a fast check against the regular expression it stands for, or pin the
// size and order of built-in tables. UTF-16 results are turned into UTF-8 before comparison so
// that a failed check prints readable text.
std::string utf8(std::u16string_view text) { return toUtf8(text); }

TEST(PlaceholderTable, NumbersPairsInOrderOfAddition) {
  PlaceholderTable table;
  EXPECT_EQ(utf8(table.add(u"[4,-18]")), "ZzDofus0zZ");
  EXPECT_EQ(utf8(table.add(u"Royal Gobball")), "ZzDofus1zZ");
  // Eleven more pairs bring the table to 13, so the last index, 12, has two digits and shows that
  // numbers are neither padded nor cut.
  for (int i = 2; i < 13; ++i) table.add(u"x");
  EXPECT_EQ(table.size(), 13u);
  EXPECT_EQ(utf8(table[12].placeholder), "ZzDofus12zZ");
  EXPECT_EQ(utf8(table[1].target), "Royal Gobball");
}

struct RestoreCase {
  const char* name;
  std::vector<const char16_t*> targets;
  const char16_t* translated;
  const char16_t* restored;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name on failure instead
// of its raw bytes.
void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }

class Restore : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(Restore, PutsTargetsBack) {
  const RestoreCase& c = GetParam();
  PlaceholderTable table;
  for (const char16_t* target : c.targets) table.add(target);
  RestorePatterns patterns;
  EXPECT_EQ(utf8(table.restore(c.translated, patterns)), utf8(c.restored));
}

// Two rows mark the pass limit. From placeholder 1, targets 1->2, 2->3, 3->0 and 0->x finish in
// three passes, because pairs are tried from the highest down and the third pass does both 3->0
// and 0->x. The chain 0->1->2->3->4->end moves one step per pass, so it stops at placeholder 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, Restore,
    ::testing::Values(
        RestoreCase{"exact", {u"Royal Gobball"}, u"I look for ZzDofus0zZ.", u"I look for Royal Gobball."},
        RestoreCase{"spaced", {u"A"}, u"x Zz Dofus 0 zZ y", u"x A y"},
        RestoreCase{"lower run together", {u"A"}, u"x zzdofus0zz y", u"x A y"},
        RestoreCase{"underscores and hyphens", {u"A", u"B", u"C", u"D"}, u"ZZ_Dofus-3_zz", u"D"},
        RestoreCase{"odd case", {u"A"}, u"zZ dOfUs 0 Zz", u"A"},
        RestoreCase{"every occurrence", {u"A"}, u"ZzDofus0zZ ZzDofus0zZ", u"A A"},
        RestoreCase{"pair 1 not inside 12", {u"a", u"b"}, u"ZzDofus12zZ ZzDofus1zZ", u"ZzDofus12zZ b"},
        RestoreCase{"dollar inserted literally", {u"$1 & $&"}, u"cost ZzDofus0zZ", u"cost $1 & $&"},
        RestoreCase{"nested, highest first", {u"Bouftou", u"dj ZzDofus0zZ"}, u"ZzDofus1zZ!", u"dj Bouftou!"},
        RestoreCase{
            "nested deeper than one pass", {u"x", u"ZzDofus2zZ", u"ZzDofus3zZ", u"ZzDofus0zZ"}, u"ZzDofus1zZ", u"x"},
        RestoreCase{"more than three passes left as is",
                    {u"ZzDofus1zZ", u"ZzDofus2zZ", u"ZzDofus3zZ", u"ZzDofus4zZ", u"end"},
                    u"ZzDofus0zZ",
                    u"ZzDofus3zZ"},
        RestoreCase{"mangled beyond tolerance", {u"A"}, u"Zz.Dofus.0.zZ", u"Zz.Dofus.0.zZ"},
        RestoreCase{"unknown index stays", {u"A"}, u"ZzDofus7zZ", u"ZzDofus7zZ"}));

TEST(Restore, PatternSource) {
  // The source spells out three casings at each end, yet the "odd case" row restores "zZ dOfUs 0
  // Zz", so the match has to ignore letter case as well.
  EXPECT_EQ(restorePatternSource(3), R"((?:Zz|ZZ|zz)[\s_\-]*Dofus[\s_\-]*3[\s_\-]*(?:zZ|ZZ|zz))");
}

TEST(TermStopWords, HoldsTheListedWordsOnce) {
  // An exact count, so adding or dropping a stop word means changing this number too.
  EXPECT_EQ(TermStopWords().size(), 306u);
  for (const char* word : {"de", "dé", "où", "s'il vous plaît", "s'il te plait", "niveau", "nível", "obrigado", "the",
                           "base", "avis", "olá"})
    EXPECT_TRUE(isTermStopWord(word)) << word;
  // Lookup is exact: a capital, a leading space or a fragment of a listed phrase ("s'il") does not
  // count, so callers must pass lower-case, trimmed text.
  for (const char* word : {"De", "bouftou", "s'il", "dj", "", " de"}) EXPECT_FALSE(isTermStopWord(word)) << word;
}

// The quick checks before the level pattern turn away no text the pattern
// takes: each case against the pattern itself.
TEST(LevelForm, AgreesWithItsPattern) {
  const rx::Regex pattern = rx::Regex::fromLiteral(R"re(/^(?:niveau|level|nivel|n[ií]vel)\s+\d+$/i)re");
  // No row states its expected answer, since the pattern supplies it. The rows mix accepted forms,
  // unusual spaces and capitals, and near misses such as "niveau200" (no space) and "nivel 5 "
  // (trailing space).
  for (const char* text : {"niveau 200",
                           "NIVEAU 200",
                           "Niveau\t7",
                           "level 1",
                           "LeVeL 12",
                           "nivel 5",
                           "nível 3",
                           "NÍVEL 3",
                           "nÍvel 30",
                           "niveau  200",
                           "niveau\u00a0200",
                           "level 0",
                           "lvl 100",
                           "living legend - season 1",
                           "niveau200",
                           "niveau 20a",
                           "nivel 5 ",
                           "leve 5",
                           "levels 5",
                           "ıiveau 2",
                           "nivéau 2",
                           "lévé 2",
                           "level",
                           "nv 2",
                           "",
                           "n",
                           "level 1 2",
                           "lance à un 110",
                           "niveau -1"}) {
    const std::u16string text16 = toUtf16(text);
    EXPECT_EQ(isLevelForm(text16), pattern.test(std::u16string_view(text16))) << text;
  }
}

TEST(TermBoundaryPattern, EscapesTheTerm) {
  EXPECT_EQ(termBoundaryPatternSource("Bouftou Royal"), R"((?:^|\b)Bouftou Royal(?=\s|$|[-.,?!/]))");
  // Parentheses, plus and question mark are escaped while the slash stays bare. The closing part
  // is a lookahead, so the character after the term is not consumed.
  EXPECT_EQ(termBoundaryPatternSource("6/6 (a+b)?"), R"((?:^|\b)6/6 \(a\+b\)\?(?=\s|$|[-.,?!/]))");
}

TEST(WorkingEntryList, ChoosesHandedThenPublishedThenBaseTerms) {
  // The entries are identical because the choice under test depends on list length.
  auto listOf = [](std::size_t n) {
    auto list = std::make_shared<EntryList>();
    LexiconEntry entry;
    entry.fr = "x";
    entry.en = "y";
    for (std::size_t i = 0; i < n; ++i) list->push_back(entry);
    return std::shared_ptr<const EntryList>(list);
  };
  // The sizes straddle the limit: 501 entries are enough for a list to be used alone, 500 are not.
  const auto big = listOf(501), bigToo = listOf(600), small = listOf(3), exactly500 = listOf(500);
  EXPECT_EQ(workingEntryList(big, bigToo), big);
  EXPECT_EQ(workingEntryList(small, bigToo), bigToo);
  EXPECT_EQ(workingEntryList(exactly500, bigToo), bigToo);
  EXPECT_EQ(workingEntryList(nullptr, bigToo), bigToo);
  // Compared by address: with nothing handed, the result is the base table itself, not a copy.
  EXPECT_EQ(workingEntryList(nullptr, exactly500).get(), &BaseTermTable());
  EXPECT_EQ(workingEntryList(nullptr, nullptr).get(), &BaseTermTable());

  // A short handed list is appended to the base terms, so the first handed entry sits at index
  // BaseTermTable().size(). The 500 published entries add nothing to the total.
  const auto combined = workingEntryList(small, exactly500);
  ASSERT_EQ(combined->size(), BaseTermTable().size() + 3);
  EXPECT_EQ((*combined)[0].fr, "avis de recherche");
  EXPECT_EQ((*combined)[BaseTermTable().size()].fr, "x");
  EXPECT_EQ(combined->back().en, "y");
}

TEST(Corrections, EnglishRunsTheArticleCleanUpFirst) {
  // "le DJ" -> "the DJ" (articles), then "the DJ" -> "the dungeon".
  EXPECT_EQ(correctTranslation("join le DJ now", LanguageCode::en), "join the dungeon now");
  EXPECT_EQ(correctTranslation("join le DJ now", LanguageCode::fr), "join le donjon now");
  // These counts pin the rule lists, so a rule added or removed in one of them has to be matched
  // here.
  EXPECT_EQ(englishArticleRules().size(), 10u);
  EXPECT_EQ(resultCorrectionRules(LanguageCode::en).size(), 19u);
  EXPECT_EQ(resultCorrectionRules(LanguageCode::fr).size(), 15u);
  EXPECT_EQ(resultCorrectionRules(LanguageCode::es).size(), 5u);
  EXPECT_EQ(resultCorrectionRules(LanguageCode::pt).size(), 5u);
}

}  // namespace
}  // namespace parlavista

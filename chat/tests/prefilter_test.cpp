// The literals a pattern requires of every match, and the row prefilter built
// on them: on the embedded rule tables and the phrase table, no row that
// matches a corpus line lacks them, and every corpus line and long text gives
// the same result with the prefilter as with every row run.
#include <parlavista/literal_set.h>
#include <parlavista/phrases.h>
#include <parlavista/regex.h>
#include <parlavista/row_prefilter.h>
#include <parlavista/rule_registry.h>
#include <parlavista/rules.h>
#include <parlavista/text.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace parlavista;

namespace {

std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every line of every corpus.
const std::vector<std::u16string>& corpusLines() {
  static const std::vector<std::u16string> lines = [] {
    std::vector<std::u16string> out;
    for (const auto& file : std::filesystem::directory_iterator(PARLAVISTA_CORPUS_DIR)) {
      if (file.path().extension() != ".txt") continue;
      std::ifstream in(file.path());
      for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(toUtf16(line));
    }
    return out;
  }();
  return lines;
}

std::vector<std::pair<std::string, RuleTable>> embeddedTables() {
  std::vector<std::pair<std::string, RuleTable>> tables;
  for (const char* path : {PARLAVISTA_RULE_FILE_PATHS}) {
    const std::string name = std::filesystem::path(path).filename().string();
    tables.emplace_back(name, RuleTable::parse(readText(path), name, computedReplacementsFor(name)));
  }
  return tables;
}

TEST(RequiredLiterals, OfPatterns) {
  struct Case {
    const char* pattern;
    const char* flags;
    std::vector<std::u16string> literals;
  };
  const Case cases[] = {
      {"\\bje\\s+fais\\b", "gi", {u"FAIS"}},
      {"\\b(?:fuite|huida|esquiva)\\b", "gi", {u"ESQUIVA", u"FUITE", u"HUIDA"}},
      {"succ[eéèê]s", "i", {u"SUCCES", u"SUCCÈS", u"SUCCÉS", u"SUCCÊS"}},
      {"colou?r", "", {u"COLOR", u"COLOUR"}},
      {"^(?:hello|hi)$|bye", "g", {u"BYE", u"HELLO", u"HI"}},
      {"a(.+?)\\?", "g", {u"A"}},
      {"(?:ab|)c", "", {u"C"}},
      {"(?<=x)yz(?=w)", "", {u"YZ"}},
      {"x*", "g", {}},
      {"a|\\d+", "", {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"A"}},
      {"a|\\w+", "", {}},
      {"(a)\\1", "", {u"A"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rx::Regex::compile(c.pattern, c.flags).requiredLiterals(), c.literals) << c.pattern;
  }
}

bool holdsOne(const std::u16string& canonical, const std::vector<std::u16string>& literals) {
  for (const std::u16string& literal : literals)
    if (canonical.find(literal) != std::u16string::npos) return true;
  return false;
}

TEST(RequiredLiterals, EveryMatchOnTheCorporaHoldsOne) {
  std::vector<std::pair<std::string, const rx::Regex*>> rows;
  const auto tables = embeddedTables();
  for (const auto& [name, table] : tables)
    for (const RewriteRule& row : table.rows()) rows.emplace_back(name + ":" + std::to_string(row.line), &row.regex);
  for (const PhrasePattern& row : phrasePatternTable())
    rows.emplace_back("phrase row " + std::to_string(row.row), &row.pattern);
  std::size_t matched = 0;
  for (const std::u16string& line : corpusLines()) {
    const std::u16string canonical = rx::canonicalizeCase(line);
    for (const auto& [where, regex] : rows) {
      if (regex->requiredLiterals().empty() || !regex->test(line)) continue;
      ++matched;
      ASSERT_TRUE(holdsOne(canonical, regex->requiredLiterals())) << where << ": " << toUtf8(line);
    }
  }
  EXPECT_GT(matched, 1000u);
}

// Both forms of the automaton, the dense one of a small set and the sparse
// one of a large set, report every occurrence a plain search finds, exactly
// or by canonical case.
TEST(LiteralSet, BothFormsReportEveryOccurrence) {
  std::mt19937 random(7);
  // Letters in both cases, accented ones, and units beyond Latin-1.
  const std::u16string alphabet = u"abcABCéÉçÇœŒσΣﬀ€ ";
  const auto randomText = [&](std::size_t length, const std::u16string& units) {
    std::u16string text;
    for (std::size_t i = 0; i < length; ++i) text.push_back(units[random() % units.size()]);
    return text;
  };
  std::u16string wide;  // many distinct units, so that a large set goes sparse
  for (char16_t unit = 0x4E00; unit < 0x4E00 + 400; ++unit) wide.push_back(unit);
  for (const bool large : {false, true}) {
    std::vector<std::u16string> keys;
    for (std::size_t i = 0; i < (large ? 4000u : 60u); ++i)
      keys.push_back(randomText(1 + random() % 5, large && i % 2 ? wide : alphabet));
    keys.push_back(keys.front());  // a repeated key is reported under its first id
    for (const LiteralSet::Case compare : {LiteralSet::Case::Exact, LiteralSet::Case::Canonical}) {
      std::vector<std::u16string> setKeys = keys;
      if (compare == LiteralSet::Case::Canonical)
        for (std::u16string& key : setKeys) key = rx::canonicalizeCase(key);
      const LiteralSet set(setKeys, compare);
      EXPECT_EQ(set.dense(), !large);
      for (int round = 0; round < 50; ++round) {
        const std::u16string text = randomText(200, round % 2 ? alphabet : alphabet + wide);
        const std::u16string searched = compare == LiteralSet::Case::Canonical ? rx::canonicalizeCase(text) : text;
        std::set<std::pair<std::uint32_t, std::size_t>> expected, found;
        for (std::uint32_t id = 0; id < setKeys.size(); ++id) {
          if (std::find(setKeys.begin(), setKeys.begin() + id, setKeys[id]) != setKeys.begin() + id) continue;
          for (std::size_t at = searched.find(setKeys[id]); at != std::u16string::npos;
               at = searched.find(setKeys[id], at + 1))
            expected.insert({id, at + setKeys[id].size()});
        }
        set.forEachOccurrence(text, [&](std::uint32_t id, std::size_t end) { found.insert({id, end}); });
        ASSERT_EQ(found, expected) << "large " << large << ", round " << round;
      }
    }
  }
}

// Every corpus line, and the corpora joined into a few long texts.
std::vector<std::u16string> linesAndLongTexts() {
  std::vector<std::u16string> texts = corpusLines();
  std::u16string joined;
  for (const std::u16string& line : corpusLines()) {
    joined += line + u" ";
    if (joined.size() > 65536) texts.push_back(std::move(joined)), joined.clear();
  }
  texts.push_back(std::move(joined));
  return texts;
}

TEST(RowPrefilter, TablesGiveWhatEveryRowGives) {
  const auto texts = linesAndLongTexts();
  for (const auto& [name, table] : embeddedTables()) {
    RowPrefilter::Counts counts;
    for (const std::u16string& text : texts) {
      std::u16string expected = text;
      for (const RewriteRule& row : table.rows())
        if (auto out = row.applyIfMatched(expected)) expected = std::move(*out);
      ASSERT_EQ(table.apply(text, &counts), expected) << name << ": " << toUtf8(text.substr(0, 200));
    }
    EXPECT_EQ(counts.ran + counts.skipped, texts.size() * table.size()) << name;
  }
  const PhrasePatternTable& phrases = phrasePatternTable();
  RowPrefilter::Counts counts;
  for (const std::u16string& text : texts) {
    std::u16string expected = text;
    for (const PhrasePattern& row : phrases) {
      auto out = row.pattern.replaceIfMatched(
          expected, [&](const rx::Match& m) { return row.renderingFor(m, LanguageCode::en); });
      if (out) expected = std::move(*out);
    }
    ASSERT_EQ(applyPhrasePatterns(phrases, text, LanguageCode::en, nullptr, &counts), expected)
        << toUtf8(text.substr(0, 200));
  }
  // The filter does skip rows on chat lines.
  EXPECT_GT(counts.skipped, counts.ran);
}

// Rows whose literal only appears once an earlier row has rewritten the text,
// in either case, still run: the literals are looked for again after every
// change. A row without literals always runs, and the first-matching run
// stops at the first row that rewrites the text.
TEST(RowPrefilter, LooksAgainAfterEachChange) {
  const RuleTable table = RuleTable::parse(
      "/foo/g\t\"bar baz\"\n"
      "/\\bbaz\\b/g\t\"qux\"\n"
      "/\\bBAR\\b/gi\t\"done\"\n"
      "/done qux/g\t\"end\"\n"
      "/Zed/g\t\"zee\"\n"
      "/\\s{3,}/g\t\" \"\n",
      "chained rows");
  EXPECT_EQ(table.prefilter().unfilteredRowCount(), 1u);
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"foo", u"end"},         {u"a foo b", u"a end b"}, {u"FOO", u"FOO"},          {u"zed foo", u"zed end"},
      {u"Zed  12", u"zee  12"}, {u"bar baz", u"end"},     {u"BAR BAZ", u"done BAZ"}, {u"", u""},
      {u"x   foo", u"x end"},
  };
  for (const auto& [input, expected] : cases) {
    std::u16string everyRow = input;
    for (const RewriteRule& row : table.rows())
      if (auto out = row.applyIfMatched(everyRow)) everyRow = std::move(*out);
    EXPECT_EQ(everyRow, expected) << toUtf8(input);
    EXPECT_EQ(table.apply(std::u16string(input)), expected) << toUtf8(input);
  }
  std::u16string first = u"x   foo";
  EXPECT_TRUE(table.applyFirstMatching(first));
  EXPECT_EQ(first, u"x   bar baz");
  std::u16string none = u"nothing here";
  EXPECT_FALSE(table.applyFirstMatching(none));
  EXPECT_EQ(none, u"nothing here");
}

}  // namespace

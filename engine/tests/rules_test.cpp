#include <parlavista/phrases.h>
#include <parlavista/rule_registry.h>
#include <parlavista/rules.h>
#include <parlavista/text.h>

#include <gtest/gtest.h>

#include "regex_internal.h"

#include <filesystem>

using namespace parlavista;

TEST(RuleTable, AppliesRowsInOrderEachOnThePreviousOutput) {
  const RuleTable table = RuleTable::parse(
      "# comment\n"
      "\n"
      "/\\bslt\\b/gi\t\"salut\"\n"
      "/salut/g\t\"bonjour ($&)\"\n"
      "/\\$/g\t=\"$1\"\n",
      "order.rules");
  EXPECT_EQ(table.size(), 3u);
  EXPECT_EQ(table.row(0).line, 3);
  EXPECT_EQ(table.apply(std::string_view("SLT $")), "bonjour (salut) $1");
}

TEST(RuleTable, ComputedRowsCallTheirFunction) {
  ComputedReplacements fns;
  fns["kamas"] = [](const rx::Match& m) { return std::u16string(m.group(1)) + u" 000 kamas"; };
  const RuleTable table = RuleTable::parse("/(\\d+)k\\b/g\t@kamas\n", "computed.rules", fns);
  EXPECT_EQ(table.apply(std::string_view("12k ou 13k")), "12 000 kamas ou 13 000 kamas");
}

TEST(RuleTable, MalformedRowsNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* needle;
  };
  const Case cases[] = {
      {"# ok\n/a/g \"b\"\n", "bad.rules:2"},  // no tab
      {"/a/g\t@missing\n", "unknown computed replacement"},
      {"/a/g\tnot json\n", "not a JSON string"},
      {"/(a/g\t\"b\"\n", "bad.rules:1"},
      {"/a/gm\t\"b\"\n", "only g and i"},
      {"a\t\"b\"\n", "bad.rules:1"},
  };
  for (const Case& c : cases) {
    try {
      RuleTable::parse(c.text, "bad.rules");
      ADD_FAILURE() << c.text;
    } catch (const EngineError& e) {
      EXPECT_EQ(e.code(), EngineErrorCode::BadRuleData) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.needle), std::string::npos) << e.what();
    }
  }
}

TEST(RuleTable, EmbeddedFilesAreFoundByName) {
  EXPECT_FALSE(embeddedRuleFile("no-such.rules").has_value());
  try {
    RuleTable::embedded("no-such.rules");
    ADD_FAILURE();
  } catch (const EngineError& e) {
    EXPECT_EQ(e.code(), EngineErrorCode::MissingData);
  }
}

// The shipped tables leave PCRE2's part of a row's compilation to the row's
// first use, when a refusal would surface in the middle of a translation:
// every row of every shipped table must compile in full.
TEST(ShippedTables, EveryRowCompilesInFull) {
  std::size_t rows = 0;
  for (const char* path : {PARLAVISTA_RULE_FILE_PATHS}) {
    const std::string name = std::filesystem::path(path).filename().string();
    if (name.ends_with(".jsonl")) continue;
    const RuleTable table = RuleTable::embedded(name, computedReplacementsFor(name));
    for (const RewriteRule& row : table.rows()) {
      EXPECT_NO_THROW(row.regex.compileNow()) << name << ":" << row.line;
      ++rows;
    }
  }
  for (const PhrasePattern& row : phrasePatternTable()) {
    EXPECT_NO_THROW(row.pattern.compileNow()) << "phrase row " << row.row;
    ++rows;
  }
  EXPECT_GT(rows, 1000u);
}

TEST(ShippedTables, EveryRowHasTheLiteralsItsParseNamesFromTheBuild) {
  // The build works out every shipped row's literals, so that loading a table
  // parses nothing: they must be exactly the ones the parser names now, for
  // every row (a missing row would be parsed at load, and slow, not wrong).
  std::size_t rows = 0;
  auto check = [&](const rx::Regex& row, const std::string& where) {
    std::vector<std::u16string> fromBuild;
    ASSERT_TRUE(rx::detail::precomputedLiterals(row.source(), row.global(), row.ignoreCase(), fromBuild)) << where;
    const std::string flags = std::string(row.global() ? "g" : "") + (row.ignoreCase() ? "i" : "");
    EXPECT_EQ(fromBuild, rx::Regex::compile(row.source(), flags).requiredLiterals()) << where;
    EXPECT_EQ(row.requiredLiterals(), fromBuild) << where;
    ++rows;
  };
  for (const char* path : {PARLAVISTA_RULE_FILE_PATHS}) {
    const std::string name = std::filesystem::path(path).filename().string();
    const RuleTable table = RuleTable::embedded(name, computedReplacementsFor(name));
    for (const RewriteRule& row : table.rows()) check(row.regex, name + ":" + std::to_string(row.line));
  }
  for (const PhrasePattern& row : phrasePatternTable()) check(row.pattern, "phrase row " + std::to_string(row.row));
  EXPECT_GT(rows, 1000u);
  // Any other pattern is not in the table: same source, other flags.
  std::vector<std::u16string> none;
  const RuleTable french = RuleTable::embedded("french-chat.rules", computedReplacementsFor("french-chat.rules"));
  const RewriteRule& first = french.row(0);
  EXPECT_FALSE(rx::detail::precomputedLiterals(first.regex.source(), !first.regex.global(), false, none));
  EXPECT_FALSE(rx::detail::precomputedLiterals("\\bnot a shipped row\\b", true, true, none));
}

TEST(ShippedTables, PatternsLeftForFirstUseStillRefuseBadSyntaxAtOnce) {
  for (const char* literal : {"/(unclosed/g", "/a{2,1}/", "/(?<=(a))+b/"}) {
    EXPECT_THROW(rx::Regex::fromLiteral(literal, rx::Regex::Compile::OnFirstUse), rx::CompileError) << literal;
  }
  // PCRE2's own refusals (here a look-behind longer than it allows) come from the first search.
  const rx::Regex late =
      rx::Regex::compile("(?<=" + std::string(70000, 'a') + ")b", "", rx::Regex::Compile::OnFirstUse);
  EXPECT_THROW(late.compileNow(), rx::CompileError);
  EXPECT_THROW(late.test(std::u16string_view(u"ab")), rx::CompileError);
  // A refusal leaves nothing behind: searches on this thread go on working.
  for (int i = 0; i < 100; ++i) EXPECT_THROW(late.test(std::u16string_view(u"ab")), rx::CompileError);
  EXPECT_TRUE(rx::Regex::compile("(?<=a+)b").test(std::u16string_view(u"aab")));
}

/*
 * Tests two layers: rule tables parsed from text, and the regular expressions beneath them. The
 * table tests feed rows to RuleTable::parse and check the rewritten text or the EngineError
 * thrown. The last test uses rx::Regex directly, separating refusals made when the pattern is
 * built from those that wait for the first search.
 */
#include <parlavista/rules.h>
#include <parlavista/text.h>

#include <gtest/gtest.h>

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
  // Row one ignores case and gives "salut $", row two puts its match in $& for "bonjour (salut)
  // $", and row three's = keeps "$1" as plain text.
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
      // Reached only when parse accepted the bad row; without it such a case would pass silently.
      ADD_FAILURE() << c.text;
    } catch (const EngineError& e) {
      EXPECT_EQ(e.code(), EngineErrorCode::BadRuleData) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.needle), std::string::npos) << e.what();
    }
  }
}

TEST(RuleTable, PatternsLeftForFirstUseStillRefuseBadSyntaxAtOnce) {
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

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

// The tables the program ships (the chat tables and the translation layer's
// rule files), each loaded as the program loads it.
#include <parlavista/phrases.h>
#include <parlavista/rule_registry.h>
#include <parlavista/rules.h>
#include <parlavista/translation_tables.h>

#include <gtest/gtest.h>

#include <filesystem>

using namespace parlavista;

namespace {

// The library that embeds a shipped rule file.
const EmbeddedTables& tablesOf(const std::string& name) {
  return chatTables().file(name) ? chatTables() : translationTables();
}

RuleTable shipped(const std::string& name) {
  return RuleTable::embedded(tablesOf(name), name, computedReplacementsFor(name));
}

}  // namespace

TEST(RuleTable, EmbeddedFilesAreFoundByName) {
  EXPECT_FALSE(chatTables().file("no-such.rules").has_value());
  EXPECT_TRUE(chatTables().file("french-chat.rules").has_value());
  EXPECT_TRUE(translationTables().file("offline-punctuation.rules").has_value());
  try {
    RuleTable::embedded(chatTables(), "no-such.rules");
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
    const RuleTable table = shipped(name);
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
  rx::Regex::KnownLiterals known = chatTables().literals;
  auto check = [&](const rx::Regex& row, const std::string& where) {
    std::vector<std::u16string> fromBuild;
    ASSERT_TRUE(known(row.source(), row.global(), row.ignoreCase(), fromBuild)) << where;
    const std::string flags = std::string(row.global() ? "g" : "") + (row.ignoreCase() ? "i" : "");
    EXPECT_EQ(fromBuild, rx::Regex::compile(row.source(), flags).requiredLiterals()) << where;
    EXPECT_EQ(row.requiredLiterals(), fromBuild) << where;
    ++rows;
  };
  for (const char* path : {PARLAVISTA_RULE_FILE_PATHS}) {
    const std::string name = std::filesystem::path(path).filename().string();
    known = tablesOf(name).literals;
    const RuleTable table = shipped(name);
    for (const RewriteRule& row : table.rows()) check(row.regex, name + ":" + std::to_string(row.line));
  }
  known = chatTables().literals;
  for (const PhrasePattern& row : phrasePatternTable()) check(row.pattern, "phrase row " + std::to_string(row.row));
  EXPECT_GT(rows, 1000u);
  // Any other pattern is not in the table: same source, other flags.
  std::vector<std::u16string> none;
  const RuleTable french = shipped("french-chat.rules");
  const RewriteRule& first = french.row(0);
  EXPECT_FALSE(known(first.regex.source(), !first.regex.global(), false, none));
  EXPECT_FALSE(known("\\bnot a shipped row\\b", true, true, none));
  // Each library knows its own tables only.
  const RuleTable fixes = shipped("offline-fr-en-fixes.rules");
  EXPECT_FALSE(chatTables().literals(fixes.row(0).regex.source(), true, true, none));
  EXPECT_TRUE(translationTables().literals(fixes.row(0).regex.source(), true, true, none));
}

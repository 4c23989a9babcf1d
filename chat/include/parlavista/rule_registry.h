// The chat rule tables: the rule files and the phrase table this library
// embeds, and the computed replacements each rule file may name (@name), so
// that any tool (the differential test runner among them) can load any of
// them.
#pragma once

#include <parlavista/rules.h>

#include <string>

namespace parlavista {

// The embedded chat tables (english-chat.rules, ..., phrase-patterns.jsonl).
const EmbeddedTables& chatTables();

// The functions registered for a chat rule file (empty when it has none).
const ComputedReplacements& computedReplacementsFor(std::string_view ruleFile);

// A chat rule file with its computed replacements, loaded on its first use.
class ChatRuleTable : public EmbeddedRuleTable {
 public:
  explicit ChatRuleTable(std::string fileName)
      : EmbeddedRuleTable(chatTables(), fileName, &computedReplacementsFor(fileName)) {}
};

}  // namespace parlavista

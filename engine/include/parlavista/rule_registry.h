// The computed replacements each embedded rule file may name (@name), so that
// any tool (the differential test runner among them) can load any rule file.
#pragma once

#include <parlavista/once.h>
#include <parlavista/rules.h>

#include <string>

namespace parlavista {

// The functions registered for an embedded rule file (empty when it has none).
const ComputedReplacements& computedReplacementsFor(std::string_view ruleFile);

// An embedded rule file with its computed replacements, loaded on its first
// use (once, thread-safe), so that a process loads only the tables its
// lines need: a French line never loads the Spanish chat table, nor a
// French-to-English translation the other pairs' tables.
class EmbeddedRuleTable {
 public:
  explicit EmbeddedRuleTable(std::string fileName) : fileName_(std::move(fileName)) {}
  const RuleTable& get() const {
    return table_.get([this] { return RuleTable::embedded(fileName_, computedReplacementsFor(fileName_)); });
  }

 private:
  std::string fileName_;
  OnceValue<RuleTable> table_;
};

}  // namespace parlavista

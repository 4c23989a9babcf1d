// The computed replacements each embedded rule file may name (@name), so that
// any tool (the differential test runner among them) can load any rule file.
#pragma once

#include <parlavista/rules.h>

#include <mutex>
#include <optional>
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
    std::call_once(loaded_,
                   [this] { table_.emplace(RuleTable::embedded(fileName_, computedReplacementsFor(fileName_))); });
    return *table_;
  }

 private:
  std::string fileName_;
  mutable std::once_flag loaded_;
  mutable std::optional<RuleTable> table_;
};

}  // namespace parlavista

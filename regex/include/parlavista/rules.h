// Ordered rewrite tables kept as data.
//
// A rule file lists rewrite rows, one per line, applied strictly in order, each
// row on the output of the one before:
//
//   # comment                       (lines starting with '#', and blank lines, are ignored)
//   /pattern/flags<TAB>"text"       replacement template: a JSON string; $1, $&, $$ ... expand
//   /pattern/flags<TAB>="text"      literal replacement: inserted as it stands
//   /pattern/flags<TAB>@name        computed replacement: a C++ function registered under name
//
// Patterns are JavaScript regex literals with flags drawn from "gi". Rule files
// are embedded in the program at build time by the library that owns them
// (EmbeddedTables) and compiled once, on first use.
#pragma once

#include <parlavista/data_lines.h>
#include <parlavista/once.h>
#include <parlavista/regex.h>
#include <parlavista/row_prefilter.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace parlavista {

// Functions a rule file may name with @name.
using ComputedReplacements = std::map<std::string, rx::Replacer, std::less<>>;

struct RewriteRule {
  enum class Kind { Template, Literal, Computed };
  rx::Regex regex;
  Kind kind = Kind::Template;
  std::u16string text;       // template or literal text
  rx::Replacer computed;     // for Kind::Computed
  std::string computedName;  // for diagnostics
  int line = 0;              // line in the rule file

  std::u16string apply(std::u16string_view input) const;
  // The rewritten text, or nothing when the row's pattern does not match.
  std::optional<std::u16string> applyIfMatched(std::u16string_view input) const;
};

// The tables one library embeds: each file's bytes by name, and the literals
// the build worked out for their patterns.
struct EmbeddedTables {
  std::optional<std::string_view> (*file)(std::string_view name);
  rx::Regex::KnownLiterals literals;
};

class RuleTable {
 public:
  // Parses and compiles a rule file. Throws rx::CompileError naming the file
  // and line on a malformed row, a bad pattern or an unknown @name. `when`:
  // see rx::Regex::Compile.
  static RuleTable parse(std::string_view text, std::string_view fileName, const ComputedReplacements& computed = {},
                         rx::Regex::Compile when = rx::Regex::Compile::Now);
  // Loads an embedded rule file, leaving each row's parsing (where the build
  // knows its literals) and PCRE2's part of its compilation to the row's
  // first use. Throws EngineError (MissingData) when `from` has no such file.
  static RuleTable embedded(const EmbeddedTables& from, std::string_view fileName,
                            const ComputedReplacements& computed = {});

  const std::string& name() const { return name_; }
  std::size_t size() const { return rows_.size(); }
  const RewriteRule& row(std::size_t i) const { return rows_[i]; }
  const std::vector<RewriteRule>& rows() const { return rows_; }

  // Applies every row in order, each on the output of the one before. A row
  // runs only where its pattern's required literals occur (the table's
  // prefilter, built with it); `counts` adds up the rows run and skipped.
  std::u16string apply(std::u16string text, RowPrefilter::Counts* counts = nullptr) const;
  std::string apply(std::string_view utf8) const;
  // Applies the first row, in order, that matches; true when one did.
  bool applyFirstMatching(std::u16string& text) const;

  const RowPrefilter& prefilter() const { return prefilter_; }

 private:
  std::string name_;
  std::vector<RewriteRule> rows_;
  RowPrefilter prefilter_;
};

// An embedded rule file with its computed replacements, loaded on its first
// use (once, thread-safe), so that a process loads only the tables its
// lines need: a French line never loads the Spanish chat table, nor a
// French-to-English translation the other pairs' tables.
class EmbeddedRuleTable {
 public:
  EmbeddedRuleTable(const EmbeddedTables& from, std::string fileName, const ComputedReplacements* computed = nullptr)
      : from_(from), fileName_(std::move(fileName)), computed_(computed) {}
  const RuleTable& get() const {
    return table_.get([this] {
      static const ComputedReplacements none;
      return RuleTable::embedded(from_, fileName_, computed_ ? *computed_ : none);
    });
  }

 private:
  const EmbeddedTables& from_;
  std::string fileName_;
  const ComputedReplacements* computed_;
  OnceValue<RuleTable> table_;
};

}  // namespace parlavista

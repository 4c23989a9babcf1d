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
// are embedded in the program at build time and compiled once, on first use.
#pragma once

#include <parlavista/data_lines.h>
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

class RuleTable {
 public:
  // Parses and compiles a rule file. Throws rx::CompileError naming the file
  // and line on a malformed row, a bad pattern or an unknown @name. `when`:
  // see rx::Regex::Compile.
  static RuleTable parse(std::string_view text, std::string_view fileName, const ComputedReplacements& computed = {},
                         rx::Regex::Compile when = rx::Regex::Compile::Now);
  // Loads a rule file embedded in the engine (see engine/rules/), leaving
  // PCRE2's part of each row's compilation to the row's first use.
  static RuleTable embedded(std::string_view fileName, const ComputedReplacements& computed = {});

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

// The text of a rule file embedded in the engine, or nothing.
std::optional<std::string_view> embeddedRuleFile(std::string_view fileName);

}  // namespace parlavista

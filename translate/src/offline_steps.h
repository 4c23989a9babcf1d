// Pieces of the offline translator's routes that the tests check on their
// own: the token list and the rule tables with a leading-literal check.
#pragma once

#include <parlavista/regex.h>
#include <parlavista/row_prefilter.h>
#include <parlavista/rules.h>

#include <string>
#include <string_view>
#include <vector>

namespace parlavista::offline {

// Internal tokens that stand for lexicon terms while the word rules run.
struct OfflineToken {
  std::u16string ph;      // "__OFFTOK_" + n + "__"
  std::u16string target;  // the text put back at the end of the route
};
using OfflineTokenList = std::vector<OfflineToken>;

// The literal text every match of a rule row's pattern begins with, as far as
// the pattern shows it: after any "^" and "\b", the plain characters up to the
// first other construct (a character under a quantifier is left out). Empty
// when the pattern has an alternative at its top level or begins otherwise.
std::u16string leadingLiteral(std::string_view source);

// A rule table applied row by row as RuleTable::apply does, except that a row
// whose leading literal does not occur in the case-canonicalized text (the
// literal canonicalized too) is not run: it cannot match there, whether it
// ignores case or not. Which leading literals occur is found in one pass over
// the text for all rows, and again only after a row has changed the text, so
// that a long line is read a few times rather than once per row.
class FilteredRules {
 public:
  explicit FilteredRules(RuleTable table);
  const RuleTable& table() const { return table_; }
  std::u16string apply(std::u16string text) const;
  // Applies the first row that matches, if any; true when one did.
  bool applyFirstMatching(std::u16string& text) const;

 private:
  RuleTable table_;
  // Row i's canonicalized leading literal, or none when it has none.
  RowPrefilter filter_;
};

}  // namespace parlavista::offline

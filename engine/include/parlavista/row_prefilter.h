// Which rows of a table of patterns may match a text, found for all rows in
// one pass over the text.
//
// A row whose pattern names literals one of which every match holds
// (rx::Regex::requiredLiterals) cannot match where the case-canonicalized
// text holds none of them, and need not be run there. All rows' literals are
// looked for together, and again only after a row has changed the text, so
// that a long text is read a few times rather than once per row. A row
// without such literals always runs.
#pragma once

#include <parlavista/literal_set.h>
#include <parlavista/regex.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace parlavista {

// Texts at least this long (in UTF-16 units) are worth a prefilter: below it,
// running every row costs less than building the literal set.
inline constexpr std::size_t kRowPrefilterFromUnits = 16384;

class RowPrefilter {
 public:
  RowPrefilter() = default;
  // Row i is rows[i], with its pattern's required literals.
  explicit RowPrefilter(const std::vector<const rx::Regex*>& rows);
  // Row i may match only where one of literals[i] (in canonical case,
  // rx::canonicalizeCase) occurs; a row with none always runs.
  explicit RowPrefilter(const std::vector<std::vector<std::u16string>>& literals);

  std::size_t rowCount() const { return literals_.size(); }

  // The literals found in one text. Use: mayMatch for each row in turn, and
  // textChanged after a row has changed the text.
  class Scan {
   public:
    explicit Scan(const RowPrefilter& filter) : filter_(filter) {}
    bool mayMatch(std::size_t row, std::u16string_view text);
    void textChanged() { ready_ = false; }

   private:
    const RowPrefilter& filter_;
    std::vector<bool> found_;
    bool ready_ = false;
  };

 private:
  std::vector<std::vector<std::uint32_t>> literals_;  // per row: ids in `set_`; none: the row always runs
  LiteralSet set_;
};

}  // namespace parlavista

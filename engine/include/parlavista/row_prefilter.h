// Which rows of a table of patterns may match a text, found for all rows in
// one pass over the text, and the one loop that runs a table's rows with it.
//
// A row whose pattern names literals one of which every match holds
// (rx::Regex::requiredLiterals) cannot match where the case-canonicalized
// text holds none of them, and need not be run there. All rows' literals are
// looked for together, and again only after a row has changed the text, so
// that a text is read a few times rather than once per row. A row without
// such literals always runs. The filter is built once, with its table.
#pragma once

#include <parlavista/literal_set.h>
#include <parlavista/regex.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parlavista {

class RowPrefilter {
 public:
  RowPrefilter() = default;
  // Row i is rows[i], with its pattern's required literals.
  explicit RowPrefilter(const std::vector<const rx::Regex*>& rows);
  // Row i may match only where one of literals[i] (in canonical case,
  // rx::canonicalizeCase) occurs; a row with none always runs.
  explicit RowPrefilter(const std::vector<std::vector<std::u16string>>& literals);

  std::size_t rowCount() const { return rowCount_; }
  // Rows that run on every text, having no literal.
  std::size_t unfilteredRowCount() const;

  // How many rows ran and how many were skipped, added up over texts.
  struct Counts {
    std::size_t ran = 0;
    std::size_t skipped = 0;
  };

  // Runs the rows in table order over `text`, each on the output of the one
  // before, skipping the rows that cannot match. `applyRow(i, text)` returns
  // row i's rewriting of the text, or nothing when the row does not match.
  // With `firstOnly`, stops after the first row that rewrote the text.
  // Returns whether a row rewrote it.
  template <typename ApplyRow>
  bool apply(std::u16string& text, ApplyRow&& applyRow, bool firstOnly = false, Counts* counts = nullptr) const {
    Scan scan(*this);
    bool changed = false;
    for (std::size_t i = 0; i < rowCount_; ++i) {
      if (!scan.mayMatch(i, text)) {
        if (counts) ++counts->skipped;
        continue;
      }
      if (counts) ++counts->ran;
      std::optional<std::u16string> rewritten = applyRow(i, static_cast<const std::u16string&>(text));
      if (!rewritten) continue;
      text = std::move(*rewritten);
      changed = true;
      if (firstOnly) break;
      scan.textChanged();
    }
    return changed;
  }

  // The rows that may match one text. Use: mayMatch for each row in turn, in
  // table order, and textChanged after a row has changed the text.
  class Scan {
   public:
    explicit Scan(const RowPrefilter& filter) : filter_(filter) {}
    bool mayMatch(std::size_t row, std::u16string_view text) {
      if (filter_.alwaysRuns(row)) return true;
      if (!ready_) find(text);
      return (candidates_[row / 64] >> (row % 64)) & 1u;
    }
    void textChanged() { ready_ = false; }

   private:
    void find(std::u16string_view text);

    const RowPrefilter& filter_;
    std::vector<std::uint64_t> candidates_;  // one bit per row: one of its literals occurs
    std::vector<std::uint64_t> seen_;        // one bit per literal: found in this scan
    bool ready_ = false;
  };

 private:
  bool alwaysRuns(std::size_t row) const { return (always_[row / 64] >> (row % 64)) & 1u; }

  std::size_t rowCount_ = 0;
  std::vector<std::uint64_t> always_;  // one bit per row: it has no literal
  // The rows that require each literal: rowsOf_[rowsStart_[id] .. rowsStart_[id + 1]).
  std::vector<std::uint32_t> rowsStart_;
  std::vector<std::uint32_t> rowsOf_;
  LiteralSet set_;
};

}  // namespace parlavista

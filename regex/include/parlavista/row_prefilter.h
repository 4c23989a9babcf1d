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

#include <algorithm>
#include <bit>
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
    std::size_t ran = 0;
    std::size_t i = 0;
    for (; (i = scan.nextCandidate(i, text)) < rowCount_; ++i) {
      ++ran;
      std::optional<std::u16string> rewritten = applyRow(i, static_cast<const std::u16string&>(text));
      if (!rewritten) continue;
      text = std::move(*rewritten);
      changed = true;
      if (firstOnly) break;
      scan.textChanged();
    }
    if (counts) {
      counts->ran += ran;
      counts->skipped += std::min(i + 1, rowCount_) - ran;
    }
    return changed;
  }

  // The rows that may match one text. Use: mayMatch for each row in turn, in
  // table order, and textChanged after a row has changed the text.
  // Its bit sets are kept per thread from one text to the next.
  class Scan {
   public:
    // With `trackEnds`, also notes where each row's literals last occur.
    explicit Scan(const RowPrefilter& filter, bool trackEnds = false);
    ~Scan();
    Scan(const Scan&) = delete;
    Scan& operator=(const Scan&) = delete;
    bool mayMatch(std::size_t row, std::u16string_view text) {
      if (filter_.alwaysRuns(row)) return true;
      if (!ready_) find(text);
      return (scratch_->candidates[row / 64] >> (row % 64)) & 1u;
    }
    void textChanged() { ready_ = false; }
    // The first row at or after `row` that may match `text`, or rowCount().
    std::size_t nextCandidate(std::size_t row, std::u16string_view text) {
      if (!ready_) find(text);
      const std::vector<std::uint64_t>& candidates = scratch_->candidates;
      std::size_t word = row / 64;
      if (word >= candidates.size()) return filter_.rowCount_;
      std::uint64_t bits = candidates[word] & (~std::uint64_t{0} << (row % 64));
      while (bits == 0) {
        if (++word == candidates.size()) return filter_.rowCount_;
        bits = candidates[word];
      }
      return word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
    }
    // With trackEnds, for a row mayMatch just allowed: the offset just past
    // the last occurrence of one of its literals (no match of the row starts
    // at or after it), or npos for a row without literals.
    std::size_t lastLiteralEnd(std::size_t row) const {
      return filter_.alwaysRuns(row) ? std::u16string_view::npos : scratch_->lastEnd[row];
    }

    struct Scratch {
      std::vector<std::uint64_t> candidates;  // one bit per row: it has no literal, or one occurs
      std::vector<std::uint64_t> seen;        // one bit per literal: found in this scan
      std::vector<std::uint32_t> lastEnd;     // per row, with trackEnds: see lastLiteralEnd
    };

   private:
    void find(std::u16string_view text);

    const RowPrefilter& filter_;
    Scratch* scratch_;
    bool trackEnds_;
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

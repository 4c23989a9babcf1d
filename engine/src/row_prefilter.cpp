/*
 * Narrows a table of regex rows to those that could match a text, using literals the rows require.
 * The constructor numbers the distinct literals and records which rows name each one; a scan then
 * finds literals in the text and sets the bit of each row they belong to. Rows without literals
 * are kept apart in always_, which the scan does not merge into its candidates.
 */
#include <parlavista/row_prefilter.h>

#include <bit>
#include <unordered_map>

namespace parlavista {

namespace {

std::vector<std::vector<std::u16string>> requiredLiteralsOf(const std::vector<const rx::Regex*>& rows) {
  std::vector<std::vector<std::u16string>> literals;
  literals.reserve(rows.size());
  for (const rx::Regex* row : rows) literals.push_back(row->requiredLiterals());
  return literals;
}

// Rounds up: 0 bits need 0 words, 64 need 1, 65 need 2.
std::size_t words(std::size_t bits) { return (bits + 63) / 64; }

}  // namespace

RowPrefilter::RowPrefilter(const std::vector<const rx::Regex*>& rows) : RowPrefilter(requiredLiteralsOf(rows)) {}

RowPrefilter::RowPrefilter(const std::vector<std::vector<std::u16string>>& literals) : rowCount_(literals.size()) {
  std::vector<std::u16string> keys;
  // A literal set reports a repeated key under its first id only.
  std::unordered_map<std::u16string, std::uint32_t> ids;
  std::vector<std::vector<std::uint32_t>> rowsOfKey;
  always_.assign(words(rowCount_), 0);
  for (std::size_t row = 0; row < literals.size(); ++row) {
    if (literals[row].empty()) always_[row / 64] |= std::uint64_t{1} << (row % 64);
    for (const std::u16string& literal : literals[row]) {
      auto [it, added] = ids.try_emplace(literal, static_cast<std::uint32_t>(keys.size()));
      if (added) {
        keys.push_back(literal);
        rowsOfKey.emplace_back();
      }
      std::vector<std::uint32_t>& rows = rowsOfKey[it->second];
      // Rows are visited in ascending order, so checking the last entry is enough to drop a
      // literal repeated within one row.
      if (rows.empty() || rows.back() != row) rows.push_back(static_cast<std::uint32_t>(row));
    }
  }
  // Flattens the lists: key 0 in rows 0 and 2, key 1 in row 2 give rowsOf_ 0,2,2 and rowsStart_
  // 0,2,3. The extra final entry closes the last key's range.
  rowsStart_.reserve(keys.size() + 1);
  rowsStart_.push_back(0);
  for (const std::vector<std::uint32_t>& rows : rowsOfKey) {
    rowsOf_.insert(rowsOf_.end(), rows.begin(), rows.end());
    rowsStart_.push_back(static_cast<std::uint32_t>(rowsOf_.size()));
  }
  set_ = LiteralSet(keys);
}

std::size_t RowPrefilter::unfilteredRowCount() const {
  std::size_t n = 0;
  for (std::uint64_t w : always_) n += static_cast<std::size_t>(std::popcount(w));
  return n;
}

void RowPrefilter::Scan::find(std::u16string_view text) {
  const RowPrefilter& f = filter_;
  candidates_.assign(words(f.rowCount_), 0);
  seen_.assign(words(f.set_.keyCount()), 0);
  const char16_t* canonical = rx::canonicalCaseTable();
  const auto canonicalize = [canonical](char16_t unit) { return canonical[unit]; };
  f.set_.forEachOccurrenceMapped(text, canonicalize, [&](std::uint32_t id, std::size_t) {
    std::uint64_t& seen = seen_[id / 64];
    const std::uint64_t bit = std::uint64_t{1} << (id % 64);
    // A repeated key would only set the same row bits again.
    if (seen & bit) return;
    seen |= bit;
    for (std::uint32_t k = f.rowsStart_[id]; k < f.rowsStart_[id + 1]; ++k) {
      const std::uint32_t row = f.rowsOf_[k];
      candidates_[row / 64] |= std::uint64_t{1} << (row % 64);
    }
  });
  ready_ = true;
}

}  // namespace parlavista

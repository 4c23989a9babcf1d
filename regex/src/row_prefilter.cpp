/*
 * Narrows a table of regexes to the rows that could match a text, by looking for literals those
 * rows require. The constructor gives each distinct literal an id and records which rows need it,
 * while rows without literals are marked as permanent candidates. Scan::find starts from those and
 * adds the rows whose literals occur in the text. Scans borrow their bit sets from a per-thread
 * stack, so a scan must end on the thread that began it, and nested scans must end in reverse
 * order.
 */
#include <parlavista/per_thread.h>
#include <parlavista/row_prefilter.h>

#include <bit>
#include <memory>
#include <unordered_map>

namespace parlavista {

namespace {

// Entry i of the result belongs to rows[i], and that position is the row number used from here on.
std::vector<std::vector<std::u16string>> requiredLiteralsOf(const std::vector<const rx::Regex*>& rows) {
  std::vector<std::vector<std::u16string>> literals;
  literals.reserve(rows.size());
  for (const rx::Regex* row : rows) literals.push_back(row->requiredLiterals());
  return literals;
}

// Rounds up to whole 64-bit words: 64 bits need one word, 65 need two, and 0 need none.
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
    // A row that names no literal can never be ruled out. Row 70, for example, is bit 6 of word 1.
    if (literals[row].empty()) always_[row / 64] |= std::uint64_t{1} << (row % 64);
    for (const std::u16string& literal : literals[row]) {
      // The id is the position the literal takes in `keys`, so the set's ids index rowsOfKey
      // directly.
      auto [it, added] = ids.try_emplace(literal, static_cast<std::uint32_t>(keys.size()));
      if (added) {
        keys.push_back(literal);
        rowsOfKey.emplace_back();
      }
      std::vector<std::uint32_t>& rows = rowsOfKey[it->second];
      // Rows are visited in ascending order, so comparing with the last entry is enough to drop a
      // literal repeated within one row.
      if (rows.empty() || rows.back() != row) rows.push_back(static_cast<std::uint32_t>(row));
    }
  }
  rowsStart_.reserve(keys.size() + 1);
  // The rows of key id lie from rowsStart_[id] up to rowsStart_[id + 1]. Lists {0, 2} and {1} give
  // rowsOf_ 0, 2, 1 and starts 0, 2, 3.
  rowsStart_.push_back(0);
  for (const std::vector<std::uint32_t>& rows : rowsOfKey) {
    rowsOf_.insert(rowsOf_.end(), rows.begin(), rows.end());
    rowsStart_.push_back(static_cast<std::uint32_t>(rowsOf_.size()));
  }
  set_ = LiteralSet(keys, LiteralSet::Case::Canonical);
}

std::size_t RowPrefilter::unfilteredRowCount() const {
  std::size_t n = 0;
  for (std::uint64_t w : always_) n += static_cast<std::size_t>(std::popcount(w));
  return n;
}

namespace {

// Each thread's scan bit sets, one per scan alive at once on it (a row's
// computed replacement may run a table of its own).
struct ScanPool {
  // Held by pointer so that growing the vector for an inner scan does not move the bit sets an
  // outer scan is using.
  std::vector<std::unique_ptr<RowPrefilter::Scan::Scratch>> scratch;
  std::size_t inUse = 0;
};

}  // namespace

RowPrefilter::Scan::Scan(const RowPrefilter& filter, bool trackEnds) : filter_(filter), trackEnds_(trackEnds) {
  ScanPool& pool = perThread<ScanPool>();
  if (pool.inUse == pool.scratch.size()) pool.scratch.push_back(std::make_unique<Scratch>());
  scratch_ = pool.scratch[pool.inUse++].get();
}

RowPrefilter::Scan::~Scan() { --perThread<ScanPool>().inUse; }

void RowPrefilter::Scan::find(std::u16string_view text) {
  const RowPrefilter& f = filter_;
  std::vector<std::uint64_t>& candidates = scratch_->candidates;
  candidates.assign(f.always_.begin(), f.always_.end());
  if (trackEnds_) {
    // Every occurrence counts here, not just a literal's first.
    std::vector<std::uint32_t>& lastEnd = scratch_->lastEnd;
    // Resizing keeps values from earlier scans, so an entry has meaning only for a row whose
    // literal was found in this text.
    lastEnd.resize(f.rowCount_);
    f.set_.forEachOccurrence(text, [&](std::uint32_t id, std::size_t end) {
      for (std::uint32_t k = f.rowsStart_[id]; k < f.rowsStart_[id + 1]; ++k) {
        const std::uint32_t row = f.rowsOf_[k];
        candidates[row / 64] |= std::uint64_t{1} << (row % 64);
        lastEnd[row] = static_cast<std::uint32_t>(end);  // occurrences come in order of their end
      }
    });
  } else {
    std::vector<std::uint64_t>& seenKeys = scratch_->seen;
    seenKeys.assign(words(f.set_.keyCount()), 0);
    f.set_.forEachOccurrence(text, [&](std::uint32_t id, std::size_t) {
      std::uint64_t& seen = seenKeys[id / 64];
      const std::uint64_t bit = std::uint64_t{1} << (id % 64);
      // One occurrence is enough to mark a key's rows, so repeats skip the loop.
      if (seen & bit) return;
      seen |= bit;
      for (std::uint32_t k = f.rowsStart_[id]; k < f.rowsStart_[id + 1]; ++k) {
        const std::uint32_t row = f.rowsOf_[k];
        candidates[row / 64] |= std::uint64_t{1} << (row % 64);
      }
    });
  }
  ready_ = true;
}

}  // namespace parlavista

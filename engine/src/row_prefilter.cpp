#include <parlavista/row_prefilter.h>

#include <unordered_map>

namespace parlavista {

namespace {

std::vector<std::vector<std::u16string>> requiredLiteralsOf(const std::vector<const rx::Regex*>& rows) {
  std::vector<std::vector<std::u16string>> literals;
  literals.reserve(rows.size());
  for (const rx::Regex* row : rows) literals.push_back(row->requiredLiterals());
  return literals;
}

}  // namespace

RowPrefilter::RowPrefilter(const std::vector<const rx::Regex*>& rows) : RowPrefilter(requiredLiteralsOf(rows)) {}

RowPrefilter::RowPrefilter(const std::vector<std::vector<std::u16string>>& literals) {
  std::vector<std::u16string> keys;
  // A literal set reports a repeated key under its first id only.
  std::unordered_map<std::u16string, std::uint32_t> ids;
  for (const std::vector<std::u16string>& rowLiterals : literals) {
    std::vector<std::uint32_t>& mine = literals_.emplace_back();
    for (const std::u16string& literal : rowLiterals) {
      auto [it, added] = ids.try_emplace(literal, static_cast<std::uint32_t>(keys.size()));
      if (added) keys.push_back(literal);
      mine.push_back(it->second);
    }
  }
  set_ = LiteralSet(keys);
}

bool RowPrefilter::Scan::mayMatch(std::size_t row, std::u16string_view text) {
  const std::vector<std::uint32_t>& literals = filter_.literals_[row];
  if (literals.empty()) return true;
  if (!ready_) {
    found_.assign(filter_.set_.keyCount(), false);
    filter_.set_.markOccurring(rx::canonicalizeCase(text), found_);
    ready_ = true;
  }
  for (std::uint32_t id : literals)
    if (found_[id]) return true;
  return false;
}

}  // namespace parlavista

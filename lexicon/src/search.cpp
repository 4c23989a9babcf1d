// Lexicon search over a prepared, lower-cased copy of the searchable fields.
#include "lower.h"
#include "parlavista/categories.h"
#include "parlavista/lexicon_error.h"
#include "parlavista/lexicon_search.h"
#include "parlavista/text.h"

#include <algorithm>
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif
#include <string.h>
#include <cstring>
#include <stdexcept>
#include <unordered_map>

namespace parlavista {

namespace {

using lexicon_detail::appendFolded;
using lexicon_detail::appendLower;

constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

// Position of the first occurrence of `q` (at least two bytes) in `s`.
std::size_t findPortable(const char* s, std::size_t n, std::string_view q) {
#if defined(__GLIBC__)
  const void* hit = memmem(s, n, q.data(), q.size());
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - s) : kNotFound;
#else
  const std::size_t at = std::string_view(s, n).find(q);
  return at == std::string_view::npos ? kNotFound : at;
#endif
}

#if defined(__x86_64__) && defined(__GNUC__)
// Compares the query's first and last bytes against 32 positions at a time
// and checks the rest only where both match.
__attribute__((target("avx2"))) std::size_t findAvx2(const char* s, std::size_t n, std::string_view q) {
  const std::size_t m = q.size();
  const __m256i first = _mm256_set1_epi8(q.front());
  const __m256i last = _mm256_set1_epi8(q.back());
  std::size_t i = 0;
  // The second load ends at i + m - 1 + 32, so this bound keeps both loads inside the text. With n
  // = 40 and m = 4, i = 0 passes (35 <= 40) and i = 32 does not (67), which leaves the last 8
  // bytes to the portable search.
  for (; i + m - 1 + 32 <= n; i += 32) {
    const __m256i atFirst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i atLast = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + m - 1));
    auto mask = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(atFirst, first), _mm256_cmpeq_epi8(atLast, last))));
    while (mask) {
      // The lowest set bit is the earliest candidate in the block, so the first one confirmed is
      // the first occurrence.
      const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
      // Both end bytes already match, so only the m - 2 between them are compared: none for a
      // two-byte query.
      if (std::memcmp(s + i + bit + 1, q.data() + 1, m - 2) == 0) return i + bit;
      mask &= mask - 1;
    }
  }
  // Each start before i has been tested in full, even where the match would run past i, so the
  // tail search can begin at i without missing one.
  const std::size_t rest = findPortable(s + i, n - i, q);
  return rest == kNotFound ? kNotFound : i + rest;
}

bool hasAvx2() {
  static const bool available = __builtin_cpu_supports("avx2");
  return available;
}
#endif

// `q` must not be empty, since its first byte is read. A single byte goes to memchr because the
// vector search needs two: its m - 2 would wrap around for a length of one.
std::size_t find(const char* s, std::size_t n, std::string_view q) {
  if (q.size() == 1) {
    const void* hit = std::memchr(s, q.front(), n);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - s) : kNotFound;
  }
#if defined(__x86_64__) && defined(__GNUC__)
  if (hasAvx2()) return findAvx2(s, n, q);
#endif
  return findPortable(s, n, q);
}

// The fields a query is matched against, each with the name a result shows
// when it was found there ("es", "pt", "alias"; none for French, English
// and the note, which the result shows anyway).
template <typename Fn>
void forEachSearchedField(const LexiconEntry& entry, Fn&& fn) {
  // The order decides what matchedFormOf reports: a query found in both the English and the
  // Spanish form counts as English, so no matched form is shown.
  fn(std::string_view(), std::string_view(entry.fr));
  fn(std::string_view(), std::string_view(entry.en));
  if (entry.es) fn(std::string_view("es"), std::string_view(*entry.es));
  if (entry.pt) fn(std::string_view("pt"), std::string_view(*entry.pt));
  for (std::string_view alias : entry.aliases()) fn(std::string_view("alias"), alias);
  fn(std::string_view(), std::string_view(entry.note));
}

std::string folded(std::string_view lowered) {
  std::string out;
  appendFolded(out, lowered);
  return out;
}

// The first field `q` occurs in, lower-cased (and folded when `fold`).
MatchedForm matchedFormOf(const LexiconEntry& entry, std::string_view q, bool fold) {
  MatchedForm found;
  bool done = false;
  std::string lowered;
  forEachSearchedField(entry, [&](std::string_view field, std::string_view form) {
    // The visitor cannot be stopped early, so once a field has matched the remaining calls return
    // at once.
    if (done || form.empty()) return;
    lowered.clear();
    appendLower(lowered, form);
    if (fold) lowered = folded(lowered);
    if (lowered.find(q) == std::string::npos) return;
    done = true;
    // Keeps the form as the entry spells it, not the lower-cased or folded copy that was compared.
    if (!field.empty()) found = {field, form};
  });
  return found;
}

}  // namespace

// Lays the searchable fields of all entries end to end in one text, each lower-cased and closed by
// a NUL, with the start of each entry in offsets_. A second, folded text has its own offsets
// because folding can shorten a field.
LexiconSearchIndex::LexiconSearchIndex(std::shared_ptr<const EntryList> entries) : entries_(std::move(entries)) {
  if (!entries_) entries_ = std::make_shared<const EntryList>();
  const EntryList& list = *entries_;

  counts_.reserve(CategoryTable.size());
  std::unordered_map<std::string_view, std::uint16_t> categoryIndex;
  for (const Category& category : CategoryTable) {
    categoryIndex.emplace(category.id, static_cast<std::uint16_t>(counts_.size()));
    counts_.push_back({std::string(category.id), 0});
  }

  offsets_.reserve(list.size() + 1);
  categoryOf_.reserve(list.size());
  text_.reserve(list.size() * 160);
  std::string lowered;
  for (const LexiconEntry& entry : list) {
    // A category already known keeps its number. One outside the table takes the next number, so
    // it is counted and can be filtered on as well.
    auto [slot, added] = categoryIndex.emplace(entry.category, static_cast<std::uint16_t>(counts_.size()));
    if (added) {
      if (counts_.size() == UINT16_MAX) throw LexiconError(LexiconErrorCode::TooLarge, "too many lexicon categories");
      counts_.push_back({std::string(entry.category), 0});
    }
    ++counts_[slot->second].count;
    categoryOf_.push_back(slot->second);

    // The cast cannot truncate: the size check at the end of the previous round has already
    // refused a text beyond 32 bits.
    offsets_.push_back(static_cast<std::uint32_t>(text_.size()));
    const std::size_t entryStart = text_.size();
    forEachSearchedField(entry, [&](std::string_view, std::string_view field) {
      if (field.empty()) return;
      lowered.clear();
      appendLower(lowered, field);
      if (lowered.find('\0') != std::string::npos) hasNul_ = true;
      // A field equal to one already stored for this entry adds no match.
      std::string_view stored(text_.data() + entryStart, text_.size() - entryStart);
      if (stored.size() >= lowered.size()) {
        std::size_t pos = 0;
        while (pos < stored.size()) {
          const std::size_t end = stored.find('\0', pos);
          // Stored fields end in a NUL, so this find succeeds. With French "radio" and English
          // "Radio", the second lower-cases to the first and is not stored again.
          if (stored.substr(pos, end - pos) == lowered) return;
          pos = end + 1;
        }
      }
      text_ += lowered;
      text_ += '\0';
    });
    if (text_.size() > UINT32_MAX) throw LexiconError(LexiconErrorCode::TooLarge, "lexicon too large to search");
  }
  // The closing offset gives the last entry an end, so offsets_[i + 1] is valid for every entry.
  offsets_.push_back(static_cast<std::uint32_t>(text_.size()));

  foldedOffsets_.reserve(list.size() + 1);
  // Folding never lengthens the text ("œ" and "oe" both take two bytes), so this reservation is
  // enough and the folded offsets fit 32 bits too.
  foldedText_.reserve(text_.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    foldedOffsets_.push_back(static_cast<std::uint32_t>(foldedText_.size()));
    appendFolded(foldedText_, std::string_view(text_).substr(offsets_[i], offsets_[i + 1] - offsets_[i]));
  }
  foldedOffsets_.push_back(static_cast<std::uint32_t>(foldedText_.size()));
}

LexiconSearchResult LexiconSearchIndex::search(std::string_view query, std::string_view category, std::size_t limit,
                                               LexiconMatching matching) const {
  const std::string q = lexicon_detail::lower(trimJs(query));
  const bool anyCategory = category == "all";
  // One past the last category number, which no entry carries, so an unknown category filters out
  // everything.
  std::size_t wanted = counts_.size();
  if (!anyCategory) {
    for (std::size_t i = 0; i < counts_.size(); ++i) {
      if (counts_[i].id == category) wanted = i;
    }
    // A category no entry has: nothing passes.
  }
  const std::size_t n = entries_->size();
  const bool alsoFolded = matching == LexiconMatching::AlsoFolded;
  LexiconSearchResult result;
  // With folding, the exact matches are marked so that the folded pass skips them.
  std::vector<bool> exact(alsoFolded && !q.empty() ? n : 0);
  std::size_t exactShown = 0;
  // The total goes on counting after `shown` is full: five matches with a limit of 2 give a total
  // of 5 and two positions.
  auto accept = [&](std::size_t i) {
    if (!anyCategory && categoryOf_[i] != wanted) return;
    ++result.total;
    if (result.shown.size() < limit) result.shown.push_back(i);
  };

  // An empty query lists all entries of the category. It has to be settled here because find()
  // needs at least one byte.
  if (q.empty()) {
    for (std::size_t i = 0; i < n; ++i) accept(i);
    if (alsoFolded) result.matched.resize(result.shown.size());
    return result;
  }

  // Every entry whose searchable text holds `key`, in order, to `hit`.
  auto scan = [&](const std::string& text, const std::vector<std::uint32_t>& offsets, std::string_view key, bool fold,
                  auto&& hit) {
    if (hasNul_ || key.find('\0') != std::string_view::npos) {
      // A NUL byte would blur the field separators: match field by field.
      std::string lowered;
      for (std::size_t i = 0; i < n; ++i) {
        bool found = false;
        forEachSearchedField((*entries_)[i], [&](std::string_view, std::string_view field) {
          if (found || field.empty()) return;
          lowered.clear();
          appendLower(lowered, field);
          if (fold) lowered = folded(lowered);
          found = lowered.find(key) != std::string::npos;
        });
        if (found) hit(i);
      }
      return;
    }
    // One scan over all fields: after a hit, skip to the next entry. Entries
    // are walked forward alongside the scan.
    const char* const base = text.data();
    const std::size_t end = text.size();
    std::size_t pos = 0;
    std::size_t i = 0;
    while (pos < end) {
      const std::size_t found = find(base + pos, end - pos, key);
      if (found == kNotFound) break;
      const std::size_t at = pos + found;
      while (offsets[i + 1] <= at) ++i;
      hit(i);
      pos = offsets[i + 1];
      ++i;
    }
  };

  scan(text_, offsets_, q, false, [&](std::size_t i) {
    // Marked before accept() applies the category and the limit, so an exact match left out of
    // `shown` is not counted a second time by the folded pass.
    if (alsoFolded) exact[i] = true;
    accept(i);
  });
  if (!alsoFolded) return result;
  // Positions below this came from the exact pass and those from it on from the folded one, so
  // exact matches lead the list.
  exactShown = result.shown.size();
  const std::string foldedQuery = folded(q);
  // A query made only of combining accents folds to nothing, and find() must not be given an empty
  // key.
  if (!foldedQuery.empty()) {
    scan(foldedText_, foldedOffsets_, foldedQuery, true, [&](std::size_t i) {
      if (!exact[i]) accept(i);
    });
  }
  result.matched.reserve(result.shown.size());
  for (std::size_t k = 0; k < result.shown.size(); ++k) {
    const bool byFolding = k >= exactShown;
    // The form is looked up with the key and folding of the pass that accepted the entry; an entry
    // reached by folding does not contain the unfolded query.
    result.matched.push_back(matchedFormOf((*entries_)[result.shown[k]], byFolding ? foldedQuery : q, byFolding));
  }
  return result;
}

}  // namespace parlavista

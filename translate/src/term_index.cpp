// The term index in compact form: the distinct keys sorted and stored one
// after another, each with the longest shorter key of 2 or more units it
// begins with. A text position is looked up by its first three units in a
// hash table, which gives the range of keys starting with them, then by a
// binary search in that short range for the last key not after the rest of
// the text; the keys the text holds there are that key's chain of shorter
// keys, from the first one the text holds in full. Keys of one or two units
// have hash tables of their own. So the index costs a few bytes per unit of
// key text, and its build is mostly one sort.
#include "parlavista/term_index.h"

#include "parlavista/term_pattern.h"
#include "parlavista/term_stop_words.h"

#include <parlavista/regex.h>
#include <parlavista/text.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <utility>

namespace parlavista {

std::string_view formText(const LexiconEntry& entry, TermForm form) {
  switch (form.field) {
    case TermForm::Field::fr: return entry.fr;
    case TermForm::Field::en: return entry.en;
    case TermForm::Field::es: return entry.es.value_or(std::string_view());
    case TermForm::Field::pt: return entry.pt.value_or(std::string_view());
    case TermForm::Field::alias: {
      const TextList aliases = entry.aliases();
      return form.alias < aliases.size() ? aliases[form.alias] : std::string_view();
    }
  }
  return {};
}

bool isSourceForm(TermForm::Field field, SourceLanguage source) {
  using Field = TermForm::Field;
  if (source.isAuto()) return true;
  switch (*source.code()) {
    case LanguageCode::fr: return field == Field::fr || field == Field::alias;
    case LanguageCode::en: return field == Field::en;
    case LanguageCode::es: return field == Field::es;
    case LanguageCode::pt: return field == Field::pt;
  }
  return false;
}

namespace {

constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// The folding of a text unit against which the index looks for keys under
// flag i: the unit in canonical case (as flag i compares units), then
// lower-cased on its own. Two units that flag i takes for one another fold to
// the same unit, so where a form occurs under flag i, the folded text holds
// the form folded unit by unit; for most forms that is their key.
//
// The table is kept in pages of 256 units, each filled the first time a unit
// of it is asked for: lexicons and chat lines use a handful of pages, and
// filling all 256 would cost more than building a small index. A page is
// published once, atomically, so readers on other threads see it whole.
class FoldTable {
 public:
  FoldTable() = default;
  FoldTable(const FoldTable&) = delete;
  FoldTable& operator=(const FoldTable&) = delete;
  ~FoldTable() {
    for (auto& page : pages_) delete page.load(std::memory_order_relaxed);
  }

  char16_t operator[](char16_t unit) const {
    const Page* page = pages_[unit >> 8].load(std::memory_order_acquire);
    return (page ? *page : fill(unit >> 8))[unit & 0xFF];
  }

 private:
  using Page = std::array<char16_t, 256>;
  [[gnu::noinline]] const Page& fill(unsigned number) const {
    auto fresh = std::make_unique<Page>();
    for (unsigned low = 0; low < 256; ++low) {
      const char16_t canonical = rx::canonicalizeCase(static_cast<char16_t>(number << 8 | low));
      const char32_t lower = simpleLowerJs(canonical);
      (*fresh)[low] = lower <= 0xFFFF ? static_cast<char16_t>(lower) : canonical;
    }
    const Page* expected = nullptr;
    if (pages_[number].compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel))
      return *fresh.release();
    return *expected;  // another thread filled it first
  }
  mutable std::array<std::atomic<const Page*>, 256> pages_{};
};

const FoldTable& foldTable() {
  static const FoldTable table;
  return table;
}

std::u16string folded(std::u16string_view text) {
  const auto& table = foldTable();
  std::u16string out(text.size(), u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = table[text[i]];
  return out;
}

// Up to three units as one number: the count of units in the top 16 bits
// (so that "a" and "\0a" differ), then the units, the first highest.
std::uint64_t unitsOf(std::u16string_view text) {
  std::uint64_t units = 0;
  for (char16_t unit : text) units = (units << 16) | unit;
  return (std::uint64_t{text.size()} << 48) | units;
}
std::uint64_t unitsOf(char16_t a) { return (std::uint64_t{1} << 48) | a; }
std::uint64_t unitsOf(char16_t a, char16_t b) { return (std::uint64_t{2} << 48) | (std::uint64_t{a} << 16) | b; }
std::uint64_t unitsOf(char16_t a, char16_t b, char16_t c) {
  return (std::uint64_t{3} << 48) | (std::uint64_t{a} << 32) | (std::uint64_t{b} << 16) | c;
}

// A set of 65,536 bits: of units, or of pairs of units hashed to 16 bits (a
// pair that is not in the set starts no key; one that is may).
class UnitBits {
 public:
  UnitBits() : words_(1024, 0) {}
  static std::uint16_t pairHash(char16_t a, char16_t b) {
    return static_cast<std::uint16_t>(((std::uint32_t{a} << 16 | b) * 0x9E3779B1u) >> 16);
  }
  void add(std::uint16_t bit) { words_[bit >> 6] |= std::uint64_t{1} << (bit & 63); }
  bool has(std::uint16_t bit) const { return (words_[bit >> 6] >> (bit & 63)) & 1; }
  std::size_t bytes() const { return words_.capacity() * sizeof(std::uint64_t); }

 private:
  std::vector<std::uint64_t> words_;
};

// The keys starting with given units, by those units: an open addressing hash
// table with at most half of its slots taken. Every text position asks it, so
// it answers a miss (the usual case) in one or two probes.
class StartTable {
 public:
  struct Range {
    std::uint32_t begin = 0, end = 0;  // keys [begin, end); a free slot has end == 0
  };

  // `starts`: distinct units, each with its range.
  void build(const std::vector<std::pair<std::uint64_t, Range>>& starts) {
    std::size_t size = 4;
    while (size < 2 * starts.size()) size *= 2;
    slots_.assign(size, Slot{});
    shift_ = 64 - static_cast<unsigned>(std::countr_zero(size));
    for (const auto& [units, range] : starts) {
      std::size_t at = home(units);
      while (slots_[at].range.end != 0) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = Slot{units, range};
    }
  }
  const Range* find(std::uint64_t units) const {
    for (std::size_t at = home(units);; at = (at + 1) & (slots_.size() - 1)) {
      const Slot& slot = slots_[at];
      if (slot.range.end == 0) return nullptr;
      if (slot.units == units) return &slot.range;
    }
  }
  std::size_t bytes() const { return slots_.capacity() * sizeof(Slot); }

 private:
  struct Slot {
    std::uint64_t units = 0;
    Range range;
  };
  std::size_t home(std::uint64_t units) const {
    return static_cast<std::size_t>((units * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  std::vector<Slot> slots_;
  unsigned shift_ = 62;
};

}  // namespace

struct TermIndex::Keys {
  std::u16string units;                // every key, in sorted order, one after another
  std::vector<std::uint32_t> start;    // key k: units[start[k] .. start[k + 1])
  std::vector<std::uint32_t> shorter;  // the longest key of 2 or more units that key k begins with, or kNone
  std::vector<std::uint32_t> first;    // key k's forms: forms[first[k] .. first[k + 1])
  std::vector<FormId> forms;           // ascending within a key
  StartTable short_;                   // the keys of one or two units, by their units: [key, key + 1)
  StartTable long_;                    // the keys of three or more units, by their first three units
  UnitBits singleUnits;                // the keys of one unit
  UnitBits startPairs;                 // the first two units of the keys of two or more units, hashed

  std::size_t size() const { return start.size() - 1; }
  std::size_t length(std::uint32_t k) const { return start[k + 1] - start[k]; }
  std::u16string_view key(std::uint32_t k) const {
    return std::u16string_view(units).substr(start[k], start[k + 1] - start[k]);
  }
  std::size_t bytes() const {
    return units.capacity() * sizeof(char16_t) +
           (start.capacity() + shorter.capacity() + first.capacity() + forms.capacity()) * sizeof(std::uint32_t) +
           short_.bytes() + long_.bytes() + singleUnits.bytes() + startPairs.bytes();
  }
  // The key `text` (of one or two units), or kNone.
  std::uint32_t shortKey(std::u16string_view text) const {
    const StartTable::Range* range = short_.find(unitsOf(text));
    return range ? range->begin : kNone;
  }
  // The keys of three or more units starting with the first three of `text`.
  const StartTable::Range* longKeys(std::u16string_view text) const { return long_.find(unitsOf(text.substr(0, 3))); }
  // The last key of `range` not after `text`, or kNone. The keys of the range
  // and `text` share their first `same` units.
  std::uint32_t lastNotAfter(const StartTable::Range& range, std::u16string_view text, std::size_t same) const {
    const char16_t* const rest = text.data() + same;
    const std::size_t restSize = text.size() - same;
    std::uint32_t lo = range.begin, hi = range.end;
    while (lo < hi) {
      const std::uint32_t mid = lo + (hi - lo) / 2;
      const char16_t* const unit = units.data() + start[mid] + same;
      const std::size_t size = start[mid + 1] - start[mid] - same;
      const std::size_t both = std::min(size, restSize);
      std::size_t j = 0;
      while (j < both && unit[j] == rest[j]) ++j;
      if (j < both ? unit[j] < rest[j] : size <= restSize) lo = mid + 1;
      else hi = mid;
    }
    return lo == range.begin ? kNone : lo - 1;
  }
};

namespace {

// What the build notes of a unit below U+0100 as it reads a form.
enum UnitMark : std::uint8_t {
  kMarkQuestion = 1,    // a question mark
  kMarkSpace = 2,       // a space
  kMarkWhite = 4,       // white space that trimming removes
  kMarkUnfoldable = 8,  // folds (see foldTable) to something other than its lower-casing: only U+00B5
};
struct Latin1Unit {
  char16_t lower;  // below U+0100 lower-casing is one unit to one unit and context-free
  std::uint8_t marks;
};
const std::array<Latin1Unit, 256>& latin1Units() {
  static const std::array<Latin1Unit, 256> table = [] {
    std::array<Latin1Unit, 256> t{};
    const auto& fold = foldTable();
    for (unsigned unit = 0; unit < 256; ++unit) {
      const bool upper = (unit >= 'A' && unit <= 'Z') || (unit >= 0xC0 && unit <= 0xDE && unit != 0xD7);
      const auto lower = static_cast<char16_t>(upper ? unit + 0x20 : unit);
      std::uint8_t marks = 0;
      if (unit == '?') marks |= kMarkQuestion;
      if (unit == ' ') marks |= kMarkSpace;
      if (isJsWhitespace(unit)) marks |= kMarkWhite;
      if (fold[static_cast<char16_t>(unit)] != lower) marks |= kMarkUnfoldable;
      t[unit] = {lower, marks};
    }
    return t;
  }();
  return table;
}

#if defined(__SSE2__)
// The ASCII bytes at the start of `bytes` (the first `width`, 8 or 16),
// lower-cased and widened into `to`, with their question marks and spaces
// noted in `marks`; returns how many there are. Units past the first byte
// that is not ASCII are written but not kept.
unsigned lowerAsciiBlock(__m128i bytes, unsigned width, char16_t* to, std::uint8_t& marks) {
  const auto notAscii = static_cast<unsigned>(_mm_movemask_epi8(bytes)) & ((1u << width) - 1);
  const unsigned ascii = notAscii ? static_cast<unsigned>(std::countr_zero(notAscii)) : width;
  const unsigned kept = (1u << ascii) - 1;
  if (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('?')))) & kept)
    marks |= kMarkQuestion;
  if (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')))) & kept) marks |= kMarkSpace;
  const __m128i upper =
      _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('A' - 1)), _mm_cmplt_epi8(bytes, _mm_set1_epi8('Z' + 1)));
  bytes = _mm_or_si128(bytes, _mm_and_si128(upper, _mm_set1_epi8(0x20)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
  if (width == 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 8), _mm_unpackhi_epi8(bytes, _mm_setzero_si128()));
  return ascii;
}
#endif

// Lower-cases `utf8` into `to` (room for a unit per byte) when every character
// of it is below U+0100, and returns the end of what it wrote, with the marks
// of all its units in `marks`; returns nullptr for any other text (or bytes
// that are not well-formed UTF-8).
char16_t* lowerLatin1(const std::array<Latin1Unit, 256>& units, std::string_view utf8, char16_t* to,
                      std::uint8_t& marks) {
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* const end = s + utf8.size();
  std::uint8_t all = 0;
  while (s < end) {
#if defined(__SSE2__)
    // Sixteen bytes at once while they are ASCII, then eight: lower-cased,
    // widened, and searched for question marks and spaces.
    while (end - s >= 16) {
      const unsigned ascii = lowerAsciiBlock(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), 16, to, all);
      to += ascii;
      s += ascii;
      if (ascii < 16) break;
    }
    if (end - s >= 8) {
      const unsigned ascii = lowerAsciiBlock(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s)), 8, to, all);
      to += ascii;
      s += ascii;
      if (ascii == 8) continue;
    }
    if (s == end) break;
#endif
    unsigned c = *s++;
    if (c >= 0x80) {
      // U+0080-U+00FF are the two-byte sequences led by C2 or C3.
      if ((c != 0xC2 && c != 0xC3) || s == end || (*s & 0xC0) != 0x80) return nullptr;
      c = (c & 0x1F) << 6 | (*s++ & 0x3F);
    }
    const Latin1Unit unit = units[c];
    *to++ = unit.lower;
    all |= unit.marks;
  }
  marks = all;
  return to;
}

// A form's key while the index is built: where it lies in the scratch pool.
struct Span {
  std::uint32_t begin, size;
};

// A form being sorted by its key, at some depth into the key.
struct Sorting {
  std::uint64_t units;  // the four units of the key from the depth, the first highest; missing ones read as 0
  std::uint64_t rest;   // how many units the key has from the depth (5 for more than four), then the form
  TermIndex::FormId id() const { return static_cast<TermIndex::FormId>(rest); }
  unsigned left() const { return static_cast<unsigned>(rest >> 32); }
};

// One stable counting pass of the radix sort below: `from` sorted by
// digitOf(form) - low (below `range`) into `to`.
template <typename DigitOf>
void countingPass(const Sorting* from, Sorting* to, std::size_t n, DigitOf digitOf, unsigned low, unsigned range,
                  std::vector<std::uint32_t>& count) {
  count.assign(range, 0);
  for (std::size_t i = 0; i < n; ++i) ++count[digitOf(from[i]) - low];
  std::uint32_t offset = 0;
  for (std::uint32_t& c : count) offset += std::exchange(c, offset);
  for (std::size_t i = 0; i < n; ++i) to[count[digitOf(from[i]) - low]++] = from[i];
}

// Sorts `forms` by units, then by the count of units left, keeping the order
// of forms that tie: a radix sort a unit at a time from the last, counting
// only over the range of values each unit takes, and skipping the units on
// which every form agrees.
void radixSort(Sorting* forms, std::size_t n, std::vector<Sorting>& spare) {
  // Digit d < 4 is the unit 3 - d. The count of units left rides with the
  // last unit, as its three low bits, unless that makes too long a count.
  auto unit = [](const Sorting& form, unsigned shift) { return static_cast<unsigned>(form.units >> shift) & 0xFFFF; };
  auto last = [](const Sorting& form) { return (static_cast<unsigned>(form.units) & 0xFFFF) << 3 | form.left(); };
  unsigned lowLast = ~0u, low1 = 0xFFFF, low2 = 0xFFFF, low3 = 0xFFFF;
  unsigned highLast = 0, high1 = 0, high2 = 0, high3 = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Sorting& form = forms[i];
    const unsigned d0 = last(form), d1 = unit(form, 16), d2 = unit(form, 32), d3 = unit(form, 48);
    lowLast = std::min(lowLast, d0), highLast = std::max(highLast, d0);
    low1 = std::min(low1, d1), high1 = std::max(high1, d1);
    low2 = std::min(low2, d2), high2 = std::max(high2, d2);
    low3 = std::min(low3, d3), high3 = std::max(high3, d3);
  }
  if (spare.size() < n) spare.resize(n);
  std::vector<std::uint32_t> count;
  Sorting* from = forms;
  Sorting* to = spare.data();
  auto pass = [&](unsigned low, unsigned high, auto digitOf) {
    if (low == high) return;
    countingPass(from, to, n, digitOf, low, high - low + 1, count);
    std::swap(from, to);
  };
  if (highLast - lowLast < (1u << 17)) {
    pass(lowLast, highLast, last);
  } else {
    pass(0, 5, [](const Sorting& form) { return form.left(); });
    pass(lowLast >> 3, highLast >> 3, [&](const Sorting& form) { return unit(form, 0); });
  }
  pass(low1, high1, [&](const Sorting& form) { return unit(form, 16); });
  pass(low2, high2, [&](const Sorting& form) { return unit(form, 32); });
  pass(low3, high3, [&](const Sorting& form) { return unit(form, 48); });
  if (from != forms) std::copy(from, from + n, forms);
}

// Sorts forms with a key by their keys, then by form, and sets shared[n] to
// the count of units the keys of the n-th and (n-1)-th forms begin with.
//
// Keys are compared four units at a time, as numbers: the forms are sorted by
// the first four units of their keys and by how many units the keys have (up
// to four, or more); then each run of forms whose keys agree on those units
// and go on is sorted the same way by the next four units, and so on. A key
// that begins another sorts first, as in a plain comparison of the keys.
// Forms come in ascending, and every run stays so where its forms tie, so
// identical keys keep their forms in ascending order.
void sortByKey(std::vector<Sorting>& forms, const char16_t* pool, const std::vector<Span>& keyOf,
               std::vector<std::uint32_t>& shared) {
  // Runs this long are sorted by radix, shorter ones by comparisons.
  constexpr std::size_t kRadixFrom = 512;
  shared.assign(forms.size(), 0);
  std::vector<Sorting> spare;
  struct Run {
    std::size_t begin, end, depth;
  };
  std::vector<Run> runs{{0, forms.size(), 0}};
  while (!runs.empty()) {
    const Run run = runs.back();
    runs.pop_back();
    for (std::size_t n = run.begin; n < run.end; ++n) {
      Sorting& form = forms[n];
      const TermIndex::FormId id = form.id();
      const Span span = keyOf[id];
      const char16_t* const unit = pool + span.begin + run.depth;
      const std::size_t left = span.size - run.depth;
      std::uint64_t units = 0;
      if (left >= 4) {
        units = std::uint64_t{unit[0]} << 48 | std::uint64_t{unit[1]} << 32 | std::uint64_t{unit[2]} << 16 | unit[3];
      } else {
        for (std::size_t j = 0; j < 4; ++j) units = units << 16 | (j < left ? unit[j] : 0);
      }
      form.units = units;
      form.rest = std::uint64_t{std::min<std::size_t>(left, 5)} << 32 | id;
    }
    const auto begin = forms.begin() + static_cast<std::ptrdiff_t>(run.begin);
    const auto end = forms.begin() + static_cast<std::ptrdiff_t>(run.end);
    if (run.end - run.begin >= kRadixFrom) {
      radixSort(&*begin, run.end - run.begin, spare);
    } else {
      auto before = [](const Sorting& a, const Sorting& b) {
        return a.units != b.units ? a.units < b.units : a.rest < b.rest;
      };
      if (run.end - run.begin == 2) {
        if (before(begin[1], begin[0])) std::swap(begin[0], begin[1]);
      } else {
        std::sort(begin, end, before);
      }
    }
    for (std::size_t n = run.begin; n < run.end;) {
      std::size_t next = n + 1;
      if (forms[n].left() == 5) {
        while (next < run.end && forms[next].units == forms[n].units && forms[next].left() == 5) ++next;
        if (next - n > 1) runs.push_back({n, next, run.depth + 4});
      }
      // Units shared with the form before, but for two forms that go on
      // agreeing past these units: the run that sorts them deeper tells.
      if (n > run.begin) {
        const Sorting& a = forms[n - 1];
        const Sorting& b = forms[n];
        const auto same = static_cast<unsigned>(std::countl_zero(a.units ^ b.units) / 16);
        shared[n] = static_cast<std::uint32_t>(run.depth + std::min({same, a.left(), b.left()}));
      }
      n = next;
    }
  }
}

}  // namespace

TermIndex::TermIndex(std::shared_ptr<const EntryList> entries) : entries_(std::move(entries)), keys_(new Keys) {
  const auto started = std::chrono::steady_clock::now();
  const EntryList& list = *entries_;
  const auto& fold = foldTable();
  const auto& latin1 = latin1Units();

  // 1. Every form with its flags; its key in a scratch pool, which starts
  // with room for a unit per byte of every form (a key has no more units than
  // its form has bytes but where lower-casing lengthens a character).
  std::size_t formTotal = 0, formBytes = 0, textBytes = 0;
  for (const LexiconEntry& entry : list) {
    const TextList aliases = entry.aliases();
    formTotal += 2 + aliases.size() + (entry.es ? 1 : 0) + (entry.pt ? 1 : 0);
    formBytes +=
        entry.fr.size() + entry.en.size() + (entry.es ? entry.es->size() : 0) + (entry.pt ? entry.pt->size() : 0);
    for (std::string_view alias : aliases) textBytes += alias.size();
  }
  textBytes += formBytes;
  forms_.reserve(formTotal);
  std::vector<Span> keyOf;
  keyOf.reserve(formTotal);
  // Not cleared: every unit is written before it is read.
  std::size_t poolSize = textBytes;
  std::unique_ptr<char16_t[]> pool = std::make_unique_for_overwrite<char16_t[]>(poolSize);
  std::size_t used = 0;
  auto makeRoom = [&](std::size_t units) {
    if (poolSize - used >= units) return;
    poolSize = std::max(2 * poolSize, used + units);
    auto larger = std::make_unique_for_overwrite<char16_t[]>(poolSize);
    std::copy(pool.get(), pool.get() + used, larger.get());
    pool = std::move(larger);
  };
  std::u16string form, lowered;
  auto add = [&](std::uint32_t entry, std::string_view text, TermForm::Field field, std::uint16_t alias) {
    const auto id = static_cast<FormId>(forms_.size());
    std::u16string_view key;
    std::size_t length;  // of the form as written
    std::uint8_t flags = 0;
    std::uint8_t marks = 0;
    makeRoom(text.size());
    if (char16_t* const end = lowerLatin1(latin1, text, pool.get() + used, marks)) {
      // The common case: lower-cased straight into the pool, one unit per
      // unit of the form; white space trims to the same units as the form's.
      const std::u16string_view whole(pool.get() + used, static_cast<std::size_t>(end - (pool.get() + used)));
      length = whole.size();
      const bool padded =
          !whole.empty() && ((latin1[whole.front()].marks & kMarkWhite) || (latin1[whole.back()].marks & kMarkWhite));
      key = padded ? trimJs(whole) : whole;
      if (key.size() != whole.size()) {
        flags |= kPadded;
        if (key.find(u' ') != std::u16string_view::npos) flags |= kSpace;
        std::copy(key.begin(), key.end(), pool.get() + used);
        key = std::u16string_view(pool.get() + used, key.size());
      } else if (marks & kMarkSpace) {
        flags |= kSpace;
      }
      if (marks & kMarkQuestion) flags |= kQuestion;
      // Trimmed white space folds as it lower-cases, so the whole form tells.
      if (!key.empty() && !(marks & kMarkUnfoldable)) flags |= kFoldable;
    } else {
      toUtf16(text, form);
      toLowerJs(std::u16string_view(form), lowered);
      length = form.size();
      const std::u16string_view trimmed = trimJs(lowered);
      if (trimmed.find(u' ') != std::u16string_view::npos) flags |= kSpace;
      if (form.find(u'?') != std::u16string::npos) flags |= kQuestion;
      if (trimmed.size() != lowered.size()) flags |= kPadded;
      if (!trimmed.empty() && lowered.size() == form.size()) {
        const auto lead = static_cast<std::size_t>(trimmed.data() - lowered.data());
        bool same = true;
        for (std::size_t j = 0; same && j < trimmed.size(); ++j) same = fold[form[lead + j]] == trimmed[j];
        if (same) flags |= kFoldable;
      }
      makeRoom(trimmed.size());
      std::copy(trimmed.begin(), trimmed.end(), pool.get() + used);
      key = std::u16string_view(pool.get() + used, trimmed.size());
    }
    if (isTermStopWord(key)) flags |= kStopWord;
    if (isLevelForm(key)) flags |= kLevel;
    keyOf.push_back({static_cast<std::uint32_t>(used), static_cast<std::uint32_t>(key.size())});
    used += key.size();
    forms_.push_back(Form{entry, kNone, static_cast<std::uint32_t>(length), alias, field, flags});
    if (key.empty()) blank_.push_back(id);
    else if (!(flags & kFoldable) && length != 0) unfolded_.push_back(id);
  };
  for (std::uint32_t i = 0; i < list.size(); ++i) {
    const LexiconEntry& entry = list[i];
    add(i, entry.fr, TermForm::Field::fr, 0);
    const TextList aliases = entry.aliases();
    for (std::size_t a = 0; a < aliases.size(); ++a)
      add(i, aliases[a], TermForm::Field::alias, static_cast<std::uint16_t>(a));
    add(i, entry.en, TermForm::Field::en, 0);
    if (entry.es) add(i, *entry.es, TermForm::Field::es, 0);
    if (entry.pt) add(i, *entry.pt, TermForm::Field::pt, 0);
  }
  form = {};
  lowered = {};

  // 2. The forms with a key, sorted by key (then by form), with the units
  // each key shares with the one before.
  Keys& k = *keys_;
  std::vector<std::uint32_t> shared;
  {
    std::vector<Sorting> sorted;
    sorted.reserve(forms_.size() - blank_.size());
    for (FormId id = 0; id < forms_.size(); ++id)
      if (keyOf[id].size) sorted.push_back({0, id});
    sortByKey(sorted, pool.get(), keyOf, shared);
    k.forms.reserve(sorted.size());
    for (const Sorting& sortedForm : sorted) k.forms.push_back(sortedForm.id());
  }

  // 3. The distinct keys in that order; a form shares its key with the form
  // before when the two keys share all their units. `shared` becomes, per
  // key, the units it shares with the key before.
  auto sizeOf = [&](std::size_t n) { return keyOf[k.forms[n]].size; };
  std::size_t count = 0, units = 0;
  for (std::size_t n = 0; n < k.forms.size(); ++n) {
    const std::uint32_t size = sizeOf(n);
    if (n == 0 || shared[n] != size || sizeOf(n - 1) != size) {
      ++count;
      units += size;
    }
  }
  k.units.reserve(units);
  k.start.reserve(count + 1);
  k.first.reserve(count + 1);
  for (std::size_t n = 0; n < k.forms.size(); ++n) {
    const Span span = keyOf[k.forms[n]];
    if (n == 0 || shared[n] != span.size || sizeOf(n - 1) != span.size) {
      shared[k.start.size()] = shared[n];
      k.start.push_back(static_cast<std::uint32_t>(k.units.size()));
      k.first.push_back(static_cast<std::uint32_t>(n));
      k.units.append(pool.get() + span.begin, span.size);
    }
    forms_[k.forms[n]].key = static_cast<std::uint32_t>(k.start.size() - 1);
  }
  k.start.push_back(static_cast<std::uint32_t>(k.units.size()));
  k.first.push_back(static_cast<std::uint32_t>(k.forms.size()));
  pool.reset();
  keyOf = {};

  // 4. Where to start looking, and each key's shorter keys: the keys open
  // before a key that it begins with are those no longer than the units it
  // shares with the key before.
  k.shorter.assign(count, kNone);
  std::vector<std::pair<std::uint64_t, StartTable::Range>> shortKeys, longKeys;
  std::vector<std::uint32_t> open;  // the chain of the previous key, shortest first
  for (std::uint32_t key = 0; key < count; ++key) {
    const std::u16string_view text = k.key(key);
    if (text.size() == 1) k.singleUnits.add(text[0]);
    else k.startPairs.add(UnitBits::pairHash(text[0], text[1]));
    if (text.size() <= 2) {
      shortKeys.push_back({unitsOf(text), {key, key + 1}});
    } else {
      const std::uint64_t first = unitsOf(text[0], text[1], text[2]);
      if (longKeys.empty() || longKeys.back().first != first) longKeys.push_back({first, {key, key}});
      longKeys.back().second.end = key + 1;
    }
    const std::uint32_t common = key == 0 ? 0 : shared[key];
    while (!open.empty() && k.length(open.back()) > common) open.pop_back();
    if (text.size() == 1) continue;
    if (!open.empty()) k.shorter[key] = open.back();
    open.push_back(key);
  }
  k.short_.build(shortKeys);
  k.long_.build(longKeys);

  // 5. Every entry's forms in UTF-16, in the order of LanguageCode: the
  // renderings of the lexicon steps.
  renderingStart_.reserve(4 * list.size() + 1);
  renderings_.reserve(formBytes);  // a unit per byte at most
  std::u16string utf16;
  for (const LexiconEntry& entry : list) {
    for (std::string_view text : {std::string_view(entry.fr), std::string_view(entry.en),
                                  entry.es.value_or(std::string_view()), entry.pt.value_or(std::string_view())}) {
      renderingStart_.push_back(static_cast<std::uint32_t>(renderings_.size()));
      toUtf16(text, utf16);
      renderings_ += utf16;
    }
  }
  renderingStart_.push_back(static_cast<std::uint32_t>(renderings_.size()));
  renderings_.shrink_to_fit();

  stats_.forms = forms_.size();
  stats_.keys = count;
  stats_.memoryBytes = k.bytes() + forms_.capacity() * sizeof(Form) +
                       (blank_.capacity() + unfolded_.capacity()) * sizeof(FormId) +
                       renderings_.capacity() * sizeof(char16_t) + renderingStart_.capacity() * sizeof(std::uint32_t);
  stats_.buildTime = std::chrono::steady_clock::now() - started;
}

TermIndex::~TermIndex() = default;

TermForm TermIndex::form(FormId id) const {
  const Form& f = forms_[id];
  return TermForm{f.entry, f.field, f.alias};
}

std::u16string_view TermIndex::key(FormId id) const {
  if (forms_[id].key == kNone) return {};
  return keys_->key(forms_[id].key);
}

template <typename Fn>
void TermIndex::forEachKeyIn(std::u16string_view text, Fn&& fn) const {
  const Keys& k = *keys_;
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t a = text[i];
    if (k.singleUnits.has(a)) fn(k.short_.find(unitsOf(a))->begin);
    if (i + 1 == n) break;
    const char16_t b = text[i + 1];
    if (!k.startPairs.has(UnitBits::pairHash(a, b))) continue;
    // The last key not after the rest of the text: among the keys that start
    // with its first three units, else the key of its first two.
    const std::u16string_view rest = text.substr(i);
    std::uint32_t key = kNone;
    if (i + 2 < n) {
      if (const StartTable::Range* range = k.long_.find(unitsOf(a, b, text[i + 2])))
        key = k.lastNotAfter(*range, rest, 3);
    }
    if (key == kNone) {
      const StartTable::Range* range = k.short_.find(unitsOf(a, b));
      if (!range) continue;
      key = range->begin;
    }
    // Its shorter keys the text holds in full, from the longest.
    const std::u16string_view last = k.key(key);
    const auto common = static_cast<std::size_t>(
        std::mismatch(last.begin(), last.end(), rest.begin(), rest.end()).first - last.begin());
    while (key != kNone && k.length(key) > common) key = k.shorter[key];
    for (; key != kNone; key = k.shorter[key]) fn(key);
  }
}

void TermIndex::appendFormsOfKeys(std::vector<std::uint32_t>& keys, std::vector<FormId>& out, bool foldableOnly) const {
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  const Keys& k = *keys_;
  for (std::uint32_t key : keys) {
    for (std::uint32_t f = k.first[key]; f < k.first[key + 1]; ++f) {
      if (!foldableOnly || has(k.forms[f], kFoldable)) out.push_back(k.forms[f]);
    }
  }
  std::sort(out.begin(), out.end());
}

void TermIndex::formsInLowerText(std::u16string_view lowerText, std::vector<FormId>& out) const {
  out.assign(blank_.begin(), blank_.end());
  std::vector<std::uint32_t> keys;
  forEachKeyIn(lowerText, [&](std::uint32_t key) { keys.push_back(key); });
  appendFormsOfKeys(keys, out, false);
}

void TermIndex::formsMatchingCaseless(std::u16string_view text, std::vector<FormId>& out) const {
  out.assign(unfolded_.begin(), unfolded_.end());
  std::vector<std::uint32_t> keys;
  forEachKeyIn(folded(text), [&](std::uint32_t key) { keys.push_back(key); });
  appendFormsOfKeys(keys, out, true);
}

void TermIndex::formsWithLowerText(std::u16string_view key, std::vector<FormId>& out) const {
  out.clear();
  if (key.empty()) {
    for (FormId id : blank_)
      if (!has(id, kPadded)) out.push_back(id);
    return;
  }
  const Keys& k = *keys_;
  std::uint32_t found = kNone;
  if (key.size() <= 2) {
    found = k.shortKey(key);
  } else if (const StartTable::Range* range = k.longKeys(key)) {
    found = k.lastNotAfter(*range, key, 3);
    if (found != kNone && k.key(found) != key) found = kNone;
  }
  if (found == kNone) return;
  for (std::uint32_t f = k.first[found]; f < k.first[found + 1]; ++f)
    if (!has(k.forms[f], kPadded)) out.push_back(k.forms[f]);
}

}  // namespace parlavista

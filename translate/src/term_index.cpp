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

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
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
const std::array<char16_t, 0x10000>& foldTable() {
  static const std::unique_ptr<const std::array<char16_t, 0x10000>> table = [] {
    auto t = std::make_unique<std::array<char16_t, 0x10000>>();
    for (std::uint32_t u = 0; u < 0x10000; ++u) {
      const char16_t canonical = rx::canonicalizeCase(static_cast<char16_t>(u));
      const UChar32 lower = u_tolower(canonical);
      (*t)[u] = lower <= 0xFFFF ? static_cast<char16_t>(lower) : canonical;
    }
    return t;
  }();
  return *table;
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

TermIndex::TermIndex(std::shared_ptr<const EntryList> entries) : entries_(std::move(entries)), keys_(new Keys) {
  const auto started = std::chrono::steady_clock::now();
  const EntryList& list = *entries_;
  const auto& fold = foldTable();

  // 1. Every form with its flags; its key in a scratch pool.
  std::u16string scratch;
  struct Span {
    std::uint32_t begin, size;
  };
  std::vector<Span> keyOf;
  std::u16string form, lowered;
  for (std::uint32_t i = 0; i < list.size(); ++i) {
    const LexiconEntry& entry = list[i];
    auto add = [&](std::string_view text, TermForm::Field field, std::uint16_t alias) {
      const auto id = static_cast<FormId>(forms_.size());
      form = toUtf16(text);
      lowered = toLowerJs(form);
      const std::u16string_view key = trimJs(lowered);
      std::uint8_t flags = 0;
      if (isTermStopWord(key)) flags |= kStopWord;
      if (isLevelForm(key)) flags |= kLevel;
      if (key.find(u' ') != std::u16string_view::npos) flags |= kSpace;
      if (form.find(u'?') != std::u16string::npos) flags |= kQuestion;
      if (key.size() != lowered.size()) flags |= kPadded;
      if (!key.empty() && lowered.size() == form.size()) {
        const auto lead = static_cast<std::size_t>(key.data() - lowered.data());
        bool same = true;
        for (std::size_t j = 0; same && j < key.size(); ++j) same = fold[form[lead + j]] == key[j];
        if (same) flags |= kFoldable;
      }
      keyOf.push_back({static_cast<std::uint32_t>(scratch.size()), static_cast<std::uint32_t>(key.size())});
      scratch += key;
      forms_.push_back(Form{i, kNone, static_cast<std::uint32_t>(form.size()), alias, field, flags});
      if (key.empty()) blank_.push_back(id);
      else if (!(flags & kFoldable) && !form.empty()) unfolded_.push_back(id);
    };
    add(entry.fr, TermForm::Field::fr, 0);
    const TextList aliases = entry.aliases();
    for (std::size_t a = 0; a < aliases.size(); ++a)
      add(aliases[a], TermForm::Field::alias, static_cast<std::uint16_t>(a));
    add(entry.en, TermForm::Field::en, 0);
    if (entry.es) add(*entry.es, TermForm::Field::es, 0);
    if (entry.pt) add(*entry.pt, TermForm::Field::pt, 0);
  }

  // 2. The forms with a key, sorted by key (then by form).
  auto keyText = [&](FormId id) { return std::u16string_view(scratch).substr(keyOf[id].begin, keyOf[id].size); };
  Keys& k = *keys_;
  // Each sorted with its key's first four units as one number (missing units
  // read as 0), which orders most pairs without reading the keys.
  struct Sorted {
    std::uint64_t lead;
    FormId id;
  };
  std::vector<Sorted> sorted;
  sorted.reserve(forms_.size() - blank_.size());
  for (FormId id = 0; id < forms_.size(); ++id) {
    if (!keyOf[id].size) continue;
    const std::u16string_view text = keyText(id);
    std::uint64_t lead = 0;
    for (std::size_t j = 0; j < 4; ++j) lead = (lead << 16) | (j < text.size() ? text[j] : 0);
    sorted.push_back({lead, id});
  }
  std::sort(sorted.begin(), sorted.end(), [&](const Sorted& a, const Sorted& b) {
    if (a.lead != b.lead) return a.lead < b.lead;
    const int order = keyText(a.id).compare(keyText(b.id));
    return order < 0 || (order == 0 && a.id < b.id);
  });
  k.forms.reserve(sorted.size());
  for (const Sorted& form : sorted) k.forms.push_back(form.id);
  sorted = {};

  // 3. The distinct keys in that order.
  k.units.reserve(scratch.size() / 2);
  for (std::size_t n = 0; n < k.forms.size(); ++n) {
    const std::u16string_view text = keyText(k.forms[n]);
    if (n == 0 || text != keyText(k.forms[n - 1])) {
      k.start.push_back(static_cast<std::uint32_t>(k.units.size()));
      k.first.push_back(static_cast<std::uint32_t>(n));
      k.units += text;
    }
    forms_[k.forms[n]].key = static_cast<std::uint32_t>(k.start.size() - 1);
  }
  k.start.push_back(static_cast<std::uint32_t>(k.units.size()));
  k.first.push_back(static_cast<std::uint32_t>(k.forms.size()));
  scratch = {};
  keyOf = {};

  // 4. Where to start looking, and each key's shorter keys.
  const std::uint32_t count = static_cast<std::uint32_t>(k.size());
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
      const std::uint64_t units = unitsOf(text.substr(0, 3));
      if (longKeys.empty() || longKeys.back().first != units) longKeys.push_back({units, {key, key}});
      longKeys.back().second.end = key + 1;
    }
    if (text.size() == 1) continue;
    while (!open.empty() && !text.starts_with(k.key(open.back()))) open.pop_back();
    if (!open.empty()) k.shorter[key] = open.back();
    open.push_back(key);
  }
  k.short_.build(shortKeys);
  k.long_.build(longKeys);
  k.units.shrink_to_fit();
  forms_.shrink_to_fit();

  stats_.forms = forms_.size();
  stats_.keys = count;
  stats_.memoryBytes =
      k.bytes() + forms_.capacity() * sizeof(Form) + (blank_.capacity() + unfolded_.capacity()) * sizeof(FormId);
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

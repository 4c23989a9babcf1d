// The term index in compact form: the distinct keys sorted and stored one
// after another, each with the longest shorter key it begins with. A text
// position is looked up by one binary search among the keys that share its
// first two units (the last key not after the rest of the text); the keys
// found there are that key's chain of shorter keys, from the first one the
// text holds in full. So the index costs a few bytes per unit of key text,
// and its build is mostly one sort.
#include "parlavista/term_index.h"

#include "parlavista/term_pattern.h"
#include "parlavista/term_stop_words.h"

#include <parlavista/regex.h>
#include <parlavista/text.h>

#include <unicode/uchar.h>

#include <algorithm>
#include <array>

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

std::uint32_t pairOf(char16_t a, char16_t b) { return (static_cast<std::uint32_t>(a) << 16) | b; }

}  // namespace

struct TermIndex::Keys {
  std::u16string units;                // every key, in sorted order, one after another
  std::vector<std::uint32_t> start;    // key k: units[start[k] .. start[k + 1])
  std::vector<std::uint32_t> shorter;  // the longest key of 2 or more units that key k begins with, or kNone
  std::vector<std::uint32_t> first;    // key k's forms: forms[first[k] .. first[k + 1])
  std::vector<FormId> forms;           // ascending within a key
  struct Single {
    char16_t unit;
    std::uint32_t key;
  };
  std::vector<Single> singles;  // the keys of one unit, by unit
  struct Pair {
    std::uint32_t units, begin, end;  // the keys [begin, end) start with these two units
  };
  std::vector<Pair> pairs;  // by units

  std::size_t size() const { return start.size() - 1; }
  std::u16string_view key(std::uint32_t k) const {
    return std::u16string_view(units).substr(start[k], start[k + 1] - start[k]);
  }
  std::size_t bytes() const {
    return units.capacity() * sizeof(char16_t) +
           (start.capacity() + shorter.capacity() + first.capacity() + forms.capacity()) * sizeof(std::uint32_t) +
           singles.capacity() * sizeof(Single) + pairs.capacity() * sizeof(Pair);
  }
  const Pair* pair(char16_t a, char16_t b) const {
    const std::uint32_t units = pairOf(a, b);
    auto it =
        std::lower_bound(pairs.begin(), pairs.end(), units, [](const Pair& p, std::uint32_t u) { return p.units < u; });
    return it != pairs.end() && it->units == units ? &*it : nullptr;
  }
  std::uint32_t single(char16_t unit) const {
    auto it =
        std::lower_bound(singles.begin(), singles.end(), unit, [](const Single& s, char16_t u) { return s.unit < u; });
    return it != singles.end() && it->unit == unit ? it->key : kNone;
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
  k.forms.reserve(forms_.size() - blank_.size());
  for (FormId id = 0; id < forms_.size(); ++id)
    if (keyOf[id].size) k.forms.push_back(id);
  std::sort(k.forms.begin(), k.forms.end(), [&](FormId a, FormId b) {
    const int order = keyText(a).compare(keyText(b));
    return order < 0 || (order == 0 && a < b);
  });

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
  std::vector<std::uint32_t> open;  // the chain of the previous key, shortest first
  for (std::uint32_t key = 0; key < count; ++key) {
    const std::u16string_view text = k.key(key);
    if (text.size() == 1) {
      k.singles.push_back({text[0], key});
      continue;
    }
    const std::uint32_t units = pairOf(text[0], text[1]);
    if (k.pairs.empty() || k.pairs.back().units != units) k.pairs.push_back({units, key, key});
    k.pairs.back().end = key + 1;
    while (!open.empty() && !text.starts_with(k.key(open.back()))) open.pop_back();
    if (!open.empty()) k.shorter[key] = open.back();
    open.push_back(key);
  }
  k.units.shrink_to_fit();
  k.singles.shrink_to_fit();
  k.pairs.shrink_to_fit();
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
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!k.singles.empty()) {
      if (const std::uint32_t key = k.single(text[i]); key != kNone) fn(key);
    }
    if (i + 1 == text.size()) break;
    const Keys::Pair* pair = k.pair(text[i], text[i + 1]);
    if (!pair) continue;
    const std::u16string_view rest = text.substr(i);
    // The last key not after the rest of the text.
    std::uint32_t lo = pair->begin, hi = pair->end;
    while (lo < hi) {
      const std::uint32_t mid = lo + (hi - lo) / 2;
      if (k.key(mid).compare(rest) <= 0) lo = mid + 1;
      else hi = mid;
    }
    if (lo == pair->begin) continue;
    std::uint32_t key = lo - 1;
    // Its shorter keys the text holds in full, from the longest.
    const std::u16string_view last = k.key(key);
    const auto common = static_cast<std::size_t>(
        std::mismatch(last.begin(), last.end(), rest.begin(), rest.end()).first - last.begin());
    while (key != kNone && k.start[key + 1] - k.start[key] > common) key = k.shorter[key];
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
  if (key.size() == 1) {
    found = k.single(key[0]);
  } else if (const Keys::Pair* pair = k.pair(key[0], key[1])) {
    std::uint32_t lo = pair->begin, hi = pair->end;
    while (lo < hi) {
      const std::uint32_t mid = lo + (hi - lo) / 2;
      if (k.key(mid).compare(key) < 0) lo = mid + 1;
      else hi = mid;
    }
    if (lo < pair->end && k.key(lo) == key) found = lo;
  }
  if (found == kNone) return;
  for (std::uint32_t f = k.first[found]; f < k.first[found + 1]; ++f)
    if (!has(k.forms[f], kPadded)) out.push_back(k.forms[f]);
}

}  // namespace parlavista

#include "parlavista/term_index.h"

#include <parlavista/regex.h>
#include <parlavista/text.h>

#include <algorithm>
#include <unordered_map>

namespace parlavista {

bool TermForm::operator<(const TermForm& other) const {
  if (entry != other.entry) return entry < other.entry;
  if (field != other.field) return field < other.field;
  return alias < other.alias;
}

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

namespace {

// Groups forms under distinct keys (in order of first appearance) and builds
// the automaton over the keys.
class KeyedBuilder {
 public:
  void add(std::u16string key, TermForm form) {
    auto [it, added] = ids_.try_emplace(std::move(key), static_cast<std::uint32_t>(keys_.size()));
    if (added) {
      keys_.push_back(it->first);
      lengths_.push_back(static_cast<std::uint32_t>(it->first.size()));
      formsOf_.emplace_back();
    }
    formsOf_[it->second].push_back(form);
  }

  template <typename Keyed>
  void build(Keyed& out) {
    out.first.reserve(keys_.size() + 1);
    out.first.push_back(0);
    for (const auto& forms : formsOf_) {
      out.forms.insert(out.forms.end(), forms.begin(), forms.end());
      out.first.push_back(static_cast<std::uint32_t>(out.forms.size()));
    }
    out.length = std::move(lengths_);
    ids_ = {};
    formsOf_ = {};
    out.set = LiteralSet(keys_);
    keys_ = {};
  }

  std::size_t keyCount() const { return keys_.size(); }

 private:
  std::unordered_map<std::u16string, std::uint32_t> ids_;
  std::vector<std::u16string> keys_;
  std::vector<std::uint32_t> lengths_;
  std::vector<std::vector<TermForm>> formsOf_;
};

}  // namespace

TermIndex::TermIndex(std::shared_ptr<const EntryList> entries) : entries_(std::move(entries)) {
  const auto started = std::chrono::steady_clock::now();
  KeyedBuilder lower, caseless;
  const EntryList& list = *entries_;
  for (std::uint32_t i = 0; i < list.size(); ++i) {
    const LexiconEntry& entry = list[i];
    auto addForm = [&](TermForm form) {
      const std::string_view text = formText(entry, form);
      if (text.empty()) return;
      ++stats_.forms;
      const std::u16string utf16 = toUtf16(text);
      std::u16string lowered = toLowerJs(utf16);
      const std::u16string_view trimmed = trimJs(lowered);
      if (trimmed.empty()) {
        alwaysInLower_.push_back(form);
      } else {
        lower.add(std::u16string(trimmed), form);
      }
      caseless.add(rx::canonicalizeCase(utf16), form);
    };
    addForm({i, TermForm::Field::fr, 0});
    addForm({i, TermForm::Field::en, 0});
    addForm({i, TermForm::Field::es, 0});
    addForm({i, TermForm::Field::pt, 0});
    const TextList aliases = entry.aliases();
    for (std::size_t a = 0; a < aliases.size(); ++a)
      addForm({i, TermForm::Field::alias, static_cast<std::uint16_t>(a)});
  }
  stats_.lowerKeys = lower.keyCount();
  stats_.caselessKeys = caseless.keyCount();
  lower.build(lower_);
  caseless.build(caseless_);
  stats_.nodes = lower_.set.nodeCount() + caseless_.set.nodeCount();
  stats_.memoryBytes =
      lower_.set.memoryBytes() + caseless_.set.memoryBytes() +
      (lower_.first.capacity() + caseless_.first.capacity() + lower_.length.capacity() + caseless_.length.capacity()) *
          sizeof(std::uint32_t) +
      (lower_.forms.capacity() + caseless_.forms.capacity() + alwaysInLower_.capacity()) * sizeof(TermForm);
  stats_.buildTime = std::chrono::steady_clock::now() - started;
}

std::vector<TermForm> TermIndex::collect(const Keyed& keyed, std::u16string_view text,
                                         const std::vector<TermForm>& always) {
  std::vector<std::uint32_t> keys;
  keyed.set.forEachOccurrence(text, [&](std::uint32_t key, std::size_t) { keys.push_back(key); });
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  std::vector<TermForm> forms(always);
  for (std::uint32_t key : keys)
    forms.insert(forms.end(), keyed.forms.begin() + keyed.first[key], keyed.forms.begin() + keyed.first[key + 1]);
  std::sort(forms.begin(), forms.end());
  return forms;
}

std::vector<TermForm> TermIndex::formsInLowerText(std::u16string_view lowerText) const {
  return collect(lower_, lowerText, alwaysInLower_);
}

std::vector<TermForm> TermIndex::formsWithTrimmedLowerText(std::u16string_view key) const {
  std::vector<TermForm> forms;
  if (key.empty()) {
    forms = alwaysInLower_;
  } else {
    lower_.set.forEachOccurrence(key, [&](std::uint32_t k, std::size_t end) {
      if (end == key.size() && lower_.length[k] == key.size())
        forms.insert(forms.end(), lower_.forms.begin() + lower_.first[k], lower_.forms.begin() + lower_.first[k + 1]);
    });
  }
  std::sort(forms.begin(), forms.end());
  return forms;
}

std::vector<TermForm> TermIndex::formsMatchingCaseless(std::u16string_view text) const {
  return collect(caseless_, rx::canonicalizeCase(text), {});
}

}  // namespace parlavista

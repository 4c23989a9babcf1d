// The offline translator over an indexed working entry list.
//
// Every step that looks for lexicon forms in the line asks a prefix tree of
// the list's forms which forms occur in it, instead of trying each form:
// - the candidate steps keep a form when its lower-cased, trimmed text occurs
//   in the lower-cased line, so the tree holds exactly those keys;
// - the dungeon steps try a pattern that contains the form literally under
//   flag i, which can only match where the case-canonicalized line holds the
//   case-canonicalized form, so a second tree over canonicalized forms gives
//   every form worth trying, and the pattern decides.
// Term patterns are compiled on first use and kept.
#include <parlavista/offline.h>

#include "offline_steps.h"
#include "term_trie.h"

#include <parlavista/lexicon.h>
#include <parlavista/term_stop_words.h>
#include <parlavista/text.h>
#include <parlavista/working_entries.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <unordered_map>

namespace parlavista {

namespace {

using offline::Shape;
using offline::TermCandidate;

enum class Role : std::uint8_t { Fr, Alias, En, Es, Pt };

// One form of one entry.
struct FormRecord {
  std::u16string form;
  std::uint32_t entry = 0;
  Role role = Role::Fr;
  bool stopWord = false;  // lower-cased, trimmed form is a stop word
  bool level = false;     // lower-cased, trimmed form reads "niveau 12" and the like
  bool spaced = false;    // lower-cased, trimmed form contains a space
};

// Whether a form of this role is a source-language form: French takes `fr`
// and the aliases, the other languages their own form.
bool isSourceForm(Role role, LanguageCode source) {
  switch (source) {
    case LanguageCode::fr: return role == Role::Fr || role == Role::Alias;
    case LanguageCode::en: return role == Role::En;
    case LanguageCode::es: return role == Role::Es;
    case LanguageCode::pt: return role == Role::Pt;
  }
  return false;
}

bool hasSpace(std::string_view text) { return text.find(' ') != std::string_view::npos; }

class PatternCache {
 public:
  std::shared_ptr<const rx::Regex> get(const std::string& source) {
    {
      std::lock_guard lock(mutex_);
      if (auto it = patterns_.find(source); it != patterns_.end()) return it->second;
    }
    auto compiled = std::make_shared<const rx::Regex>(rx::Regex::compile(source, "gi"));
    std::lock_guard lock(mutex_);
    if (patterns_.size() >= kLimit) patterns_.clear();
    return patterns_.emplace(source, std::move(compiled)).first->second;
  }

 private:
  static constexpr std::size_t kLimit = 8192;
  std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<const rx::Regex>> patterns_;
};

PatternCache& patternCache() {
  static PatternCache cache;
  return cache;
}

}  // namespace

struct OfflineTranslator::Impl final : offline::LexiconView {
  std::shared_ptr<const EntryList> list;
  std::vector<FormRecord> records;        // entry by entry: fr, aliases, en, es, pt
  std::vector<std::uint32_t> emptyKeyed;  // records whose trimmed form is empty (found in any text)
  TermTrie lowerForms;                    // lower-cased, trimmed forms -> records
  TermTrie frenchDungeons;                // canonicalized fr and aliases that may name a dungeon -> records
  TermTrie englishDungeons;               // canonicalized en that may name a dungeon -> records
  // Lower-cased form -> entries (ascending) answering it, by source language.
  std::array<std::unordered_map<std::u16string, std::vector<std::uint32_t>>, 4> answers;

  explicit Impl(std::shared_ptr<const EntryList> entries) : list(std::move(entries)) {
    const EntryList& all = *list;
    for (std::uint32_t i = 0; i < all.size(); ++i) {
      const LexiconEntry& entry = all[i];
      auto add = [&](std::string_view form, Role role, LanguageCode language) {
        FormRecord record;
        record.form = toUtf16(form);
        record.entry = i;
        record.role = role;
        const std::u16string lower = toLowerJs(record.form);
        const std::u16string_view k = trimJs(lower);
        record.stopWord = isTermStopWord(toUtf8(k));
        record.level = offline::isLevelForm(k);
        record.spaced = k.find(u' ') != std::u16string_view::npos;
        const auto index = static_cast<std::uint32_t>(records.size());
        if (k.empty()) emptyKeyed.push_back(index);
        else lowerForms.add(k, index);
        auto& keyed = answers[static_cast<int>(language)][lower];
        if (keyed.empty() || keyed.back() != i) keyed.push_back(i);
        records.push_back(std::move(record));
      };
      add(entry.fr, Role::Fr, LanguageCode::fr);
      for (std::string_view alias : entry.aliases()) add(alias, Role::Alias, LanguageCode::fr);
      add(entry.en, Role::En, LanguageCode::en);
      if (entry.es) add(*entry.es, Role::Es, LanguageCode::es);
      if (entry.pt) add(*entry.pt, Role::Pt, LanguageCode::pt);
    }
    for (std::uint32_t r = 0; r < records.size(); ++r) {
      const FormRecord& record = records[r];
      const LexiconEntry& entry = all[record.entry];
      if (entry.en.empty() || entry.fr.empty()) continue;
      if ((record.role == Role::Fr || record.role == Role::Alias) && jsLength(entry.fr) >= 2 &&
          record.form.size() >= 2 && record.form.find(u'?') == std::u16string::npos && !record.stopWord)
        frenchDungeons.add(rx::canonicalizeCase(record.form), r);
      if (record.role == Role::En && record.form.size() >= 2) englishDungeons.add(rx::canonicalizeCase(record.form), r);
    }
    lowerForms.freeze();
    frenchDungeons.freeze();
    englishDungeons.freeze();
  }

  const EntryList& entries() const override { return *list; }

  std::optional<std::u16string> wholeLineAnswer(std::u16string_view key, LanguageCode source,
                                                LanguageCode target) const override {
    const auto& byKey = answers[static_cast<int>(source)];
    auto it = byKey.find(std::u16string(key));
    if (it == byKey.end()) return std::nullopt;
    for (std::uint32_t i : it->second) {
      const std::string_view rendering = offline::renderingFor((*list)[i], target);
      if (!rendering.empty()) return toUtf16(rendering);
    }
    return std::nullopt;
  }

  // The records whose key occurs in the lower-cased text, in walk order.
  std::vector<std::uint32_t> occurring(const TermTrie& trie, std::u16string_view text,
                                       const std::vector<std::uint32_t>& always) const {
    std::vector<std::uint32_t> found(always);
    std::vector<std::uint32_t> seen;
    trie.forEachOccurring(text, seen, [&](std::uint32_t node) {
      for (std::uint32_t r : trie.values(node)) found.push_back(r);
    });
    std::sort(found.begin(), found.end());
    return found;
  }

  std::vector<TermCandidate> candidatesForPair(std::u16string_view lower, LanguageCode source,
                                               LanguageCode target) const override {
    std::vector<TermCandidate> out;
    for (std::uint32_t r : occurring(lowerForms, lower, emptyKeyed)) {
      const FormRecord& record = records[r];
      if (!isSourceForm(record.role, source) || record.form.size() < 3 || record.stopWord) continue;
      const LexiconEntry& entry = (*list)[record.entry];
      const std::string_view targetForm = offline::formIn(entry, target);
      if (targetForm.empty()) continue;
      if (entry.context_sensitive && !hasSpace(offline::formIn(entry, source))) continue;
      out.push_back({record.form, toUtf16(targetForm), r});
    }
    return out;
  }

  std::vector<TermCandidate> frenchCandidates(std::u16string_view lower) const override {
    std::vector<TermCandidate> out;
    for (std::uint32_t r : occurring(lowerForms, lower, emptyKeyed)) {
      const FormRecord& record = records[r];
      if (record.role != Role::Fr && record.role != Role::Alias) continue;
      const LexiconEntry& entry = (*list)[record.entry];
      if (entry.context_sensitive && !hasSpace(entry.fr)) continue;
      if (record.form.size() < 3 || record.stopWord || record.level) continue;
      if (entry.context_sensitive && !record.spaced) continue;
      out.push_back({record.form, toUtf16(entry.en), r});
    }
    return out;
  }

  std::vector<TermCandidate> englishCandidates(std::u16string_view lower) const override {
    std::vector<TermCandidate> out;
    for (std::uint32_t r : occurring(lowerForms, lower, emptyKeyed)) {
      const FormRecord& record = records[r];
      if (record.role != Role::En || record.form.size() < 2 || record.stopWord) continue;
      out.push_back({record.form, toUtf16((*list)[record.entry].fr), r});
    }
    return out;
  }

  std::vector<TermCandidate> frenchDungeonForms(std::u16string_view text, std::uint64_t from) const override {
    std::vector<TermCandidate> out;
    for (std::uint32_t r : occurring(frenchDungeons, rx::canonicalizeCase(text), {})) {
      if (r < from) continue;
      out.push_back({records[r].form, offline::englishDungeonName((*list)[records[r].entry].en), r});
    }
    return out;
  }

  std::vector<TermCandidate> englishDungeonForms(std::u16string_view text, std::uint64_t from) const override {
    std::vector<TermCandidate> out;
    for (std::uint32_t r : occurring(englishDungeons, rx::canonicalizeCase(text), {})) {
      if (r < from) continue;
      out.push_back({records[r].form, u"donjon " + toUtf16((*list)[records[r].entry].fr), r});
    }
    return out;
  }

  const rx::Regex& pattern(Shape shape, std::u16string_view form,
                           std::vector<std::shared_ptr<const rx::Regex>>& holder) const override {
    holder.push_back(patternCache().get(offline::shapeSource(shape, form)));
    return *holder.back();
  }
};

OfflineTranslator::OfflineTranslator(std::shared_ptr<const EntryList> workingEntries)
    : impl_(std::make_unique<Impl>(std::move(workingEntries))) {}

OfflineTranslator::~OfflineTranslator() = default;

const EntryList& OfflineTranslator::entries() const { return *impl_->list; }

std::u16string OfflineTranslator::translate(std::u16string_view text, std::string_view source,
                                            LanguageCode target) const {
  return offline::translateWith(*impl_, text, source, target);
}

std::string OfflineTranslator::translate(std::string_view text, std::string_view source, LanguageCode target) const {
  return toUtf8(translate(std::u16string_view(toUtf16(text)), source, target));
}

namespace {

// The translators of the last working lists used through translateOffline,
// most recent first. A slot holds the lists it was made from, so their
// addresses identify them for as long as the slot lives.
struct TranslatorCache {
  struct Slot {
    std::shared_ptr<const EntryList> handed, published;
    std::shared_ptr<const OfflineTranslator> translator;
  };
  std::mutex mutex;
  std::vector<Slot> slots;
  static constexpr std::size_t kSlots = 4;
};

}  // namespace

std::string translateOffline(std::string_view text, const std::shared_ptr<const EntryList>& entries,
                             std::string_view source, LanguageCode target,
                             const std::shared_ptr<const EntryList>& published) {
  static TranslatorCache cache;
  // The lists that decide the working list: the handed entries when large, else
  // the published ones when large, else the handed ones (after the base table).
  std::shared_ptr<const EntryList> handedKey, publishedKey;
  if (entries && entries->size() > kWorkingListThreshold) handedKey = entries;
  else if (published && published->size() > kWorkingListThreshold) publishedKey = published;
  else handedKey = entries;

  std::shared_ptr<const OfflineTranslator> translator;
  {
    std::lock_guard lock(cache.mutex);
    for (std::size_t i = 0; i < cache.slots.size(); ++i) {
      if (cache.slots[i].handed != handedKey || cache.slots[i].published != publishedKey) continue;
      translator = cache.slots[i].translator;
      std::rotate(cache.slots.begin(), cache.slots.begin() + static_cast<std::ptrdiff_t>(i),
                  cache.slots.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      break;
    }
  }
  if (!translator) {
    translator = std::make_shared<const OfflineTranslator>(workingEntryList(handedKey, publishedKey));
    std::lock_guard lock(cache.mutex);
    cache.slots.insert(cache.slots.begin(), {handedKey, publishedKey, translator});
    if (cache.slots.size() > TranslatorCache::kSlots) cache.slots.pop_back();
  }
  return translator->translate(text, source, target);
}

}  // namespace parlavista

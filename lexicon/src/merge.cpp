// Merging a primary dataset with the built-in and supplementary entries.
#include "lower.h"
#include "parlavista/lexicon_merge.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace parlavista {

namespace {

bool nonEmpty(const std::optional<std::string_view>& value) { return value && !value->empty(); }

// The receiving list followed by the incoming one, each string kept at its
// first occurrence only (exact comparison).
void unionInto(std::optional<TextList>& target, TextList incoming, EntryList& owner,
               std::vector<std::string_view>& scratch) {
  scratch.clear();
  auto append = [&](TextList list) {
    for (std::string_view item : list) {
      if (std::find(scratch.begin(), scratch.end(), item) == scratch.end()) scratch.push_back(item);
    }
  };
  if (target) append(*target);
  append(incoming);
  target = owner.store().add(scratch);
}

// Keys of the entries claimed so far: open addressing over positions in the
// result list, keyed by the lower-cased French form. Each slot keeps part of
// the key's hash so that most probes never look at the key itself.
class KeyIndex {
 public:
  explicit KeyIndex(std::size_t expected) {
    const std::size_t capacity = std::bit_ceil(std::max<std::size_t>(16, expected * 2));
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    keys_.reserve(expected);
    hashes_.reserve(expected);
    positions_.reserve(expected);
  }

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // The position indexed under `key`; when there is none, indexes `position`
  // under it and returns npos. With `replace`, an existing key is moved to
  // `position` as well.
  std::size_t claim(std::string_view key, std::size_t position, bool replace = false) {
    if ((keys_.size() + 1) * 2 > slots_.size()) grow();
    const std::size_t hash = std::hash<std::string_view>{}(key);
    const auto tag = static_cast<std::uint32_t>(hash >> 32);
    for (std::size_t slot = hash & mask_;; slot = (slot + 1) & mask_) {
      Slot& at = slots_[slot];
      if (at.index == kEmpty) {
        at = Slot{static_cast<std::uint32_t>(keys_.size()), tag};
        keys_.push_back(key);
        hashes_.push_back(hash);
        positions_.push_back(position);
        return npos;
      }
      if (at.tag == tag && keys_[at.index] == key) {
        const std::size_t found = positions_[at.index];
        if (replace) positions_[at.index] = position;
        return found;
      }
    }
  }

 private:
  static constexpr std::uint32_t kEmpty = UINT32_MAX;
  struct Slot {
    std::uint32_t index = kEmpty;
    std::uint32_t tag = 0;
  };

  void grow() {
    std::vector<Slot> larger(slots_.size() * 2);
    slots_.swap(larger);
    mask_ = slots_.size() - 1;
    for (std::uint32_t at = 0; at < keys_.size(); ++at) {
      std::size_t slot = hashes_[at] & mask_;
      while (slots_[slot].index != kEmpty) slot = (slot + 1) & mask_;
      slots_[slot] = Slot{at, static_cast<std::uint32_t>(hashes_[at] >> 32)};
    }
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::vector<std::string_view> keys_;
  std::vector<std::size_t> hashes_;
  std::vector<std::size_t> positions_;
};

// Lower-cased keys; a form that is already lower-case ASCII is its own key.
class KeyMaker {
 public:
  std::string_view operator()(std::string_view fr) {
    bool plain = true;
    for (char c : fr) {
      const auto u = static_cast<unsigned char>(c);
      if (u >= 0x80 || (c >= 'A' && c <= 'Z')) {
        plain = false;
        break;
      }
    }
    if (plain) return fr;
    scratch_.clear();
    lexicon_detail::appendLower(scratch_, fr);
    return store_.add(scratch_);
  }

 private:
  TextStore store_;
  std::string scratch_;
};

}  // namespace

Lexicon mergeLexicon(Dataset primary, EntryList supplementary) {
  const EntryList builtin = buildBuiltinEntries();
  auto result = std::make_shared<EntryList>(std::move(primary.entries));
  EntryList& list = *result;
  list.adopt(builtin);
  list.adopt(supplementary);
  const std::size_t expected = list.size() + builtin.size() + supplementary.size();
  list.reserve(expected);

  KeyMaker keyOf;
  KeyIndex index(expected);
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].fr.empty()) continue;
    index.claim(keyOf(list[i].fr), i, true);  // the later of two equal keys is the one indexed
  }

  Lexicon lexicon;
  lexicon.composition.primary = list.size();
  std::vector<std::string_view> scratch;
  auto take = [&](const EntryList& candidates, std::size_t& appended) {
    for (const LexiconEntry& candidate : candidates) {
      if (candidate.fr.empty()) continue;
      const std::string_view key = keyOf(candidate.fr);
      const std::size_t found = index.claim(key, list.size());
      if (found == KeyIndex::npos) {
        list.push_back(candidate);
        ++appended;
        continue;
      }
      // "roub" is the one key whose entry is never completed.
      if (key == "roub") continue;
      // The indexed entry takes only what it lacks: Spanish and Portuguese
      // forms when its own are absent or empty, and the candidate's aliases
      // after its own.
      LexiconEntry& into = list[found];
      if (nonEmpty(candidate.es) && !nonEmpty(into.es)) into.es = candidate.es;
      if (nonEmpty(candidate.pt) && !nonEmpty(into.pt)) into.pt = candidate.pt;
      if (!candidate.aliases().empty()) unionInto(into.aliases_fr, *candidate.aliases_fr, list, scratch);
      if (candidate.aliases_en && !candidate.aliases_en->empty()) {
        unionInto(into.aliases_en, *candidate.aliases_en, list, scratch);
      }
    }
  };
  take(builtin, lexicon.composition.builtin);
  take(supplementary, lexicon.composition.supplementary);

  lexicon.entries = std::move(result);
  lexicon.members = std::move(primary.members);
  lexicon.origin = LexiconOrigin::Merged;
  return lexicon;
}

}  // namespace parlavista

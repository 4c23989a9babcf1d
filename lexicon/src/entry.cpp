// Entry records, entry lists and entry keys.
#include "lower.h"
#include "parlavista/lexicon_entry.h"

#include <algorithm>

namespace parlavista {

namespace {

// Compares entries, keeps the text behind them alive and picks the wording for a language. Entries
// hold only views, so a list carries shared owners of the memory they point to: its own store,
// made on first use, and those adopted from elsewhere. This empty record stands in for entries
// without carried members, which spares comparison a null case.
const CarriedMembers kNoCarried;

bool sameList(const std::optional<TextList>& a, const std::optional<TextList>& b) {
  // An absent list and a present but empty one count as different.
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  return std::equal(a->begin(), a->end(), b->begin(), b->end());
}

}  // namespace

TextStore& EntryList::store() {
  if (!own_) {
    own_ = std::make_shared<TextStore>();
    // Listed among the shared owners too, so a list adopting this one also keeps its text alive.
    shared_.push_back(own_);
  }
  return *own_;
}

TextList EntryList::keep(std::initializer_list<std::string_view> items) {
  std::vector<std::string_view> views;
  views.reserve(items.size());
  for (std::string_view item : items) views.push_back(keep(item));
  return store().add(views);
}

TextList EntryList::keep(const std::vector<std::string>& items) {
  std::vector<std::string_view> views;
  views.reserve(items.size());
  for (const std::string& item : items) views.push_back(keep(item));
  return store().add(views);
}

void EntryList::adopt(const EntryList& other) {
  for (const auto& owner : other.shared_) adopt(owner);
}

void EntryList::adopt(std::shared_ptr<const void> owner) {
  // Null and already held owners are skipped, so adopting the same source repeatedly does not grow
  // the list.
  if (owner && std::find(shared_.begin(), shared_.end(), owner) == shared_.end()) shared_.push_back(std::move(owner));
}

bool CarriedMembers::operator==(const CarriedMembers& other) const {
  return status == other.status && origin == other.origin && source_url == other.source_url &&
         source_kind == other.source_kind && evidence == other.evidence &&
         std::equal(extra.begin(), extra.end(), other.extra.begin(), other.extra.end());
}

const CarriedMembers& LexiconEntry::carriedMembers() const { return carried ? *carried : kNoCarried; }

bool LexiconEntry::operator==(const LexiconEntry& other) const {
  return fr == other.fr && en == other.en && es == other.es && pt == other.pt &&
         sameList(aliases_fr, other.aliases_fr) && sameList(aliases_en, other.aliases_en) &&
         category == other.category && note == other.note && context_sensitive == other.context_sensitive &&
         carriedMembers() == other.carriedMembers();
}

// A missing or empty Spanish or Portuguese form, like an unknown language, yields English; only
// "fr" prefers the French form.
std::string_view renderingIn(const LexiconEntry& entry, std::string_view language) {
  if (language == "fr") return entry.fr.empty() ? entry.en : entry.fr;
  if (language == "es" && entry.es && !entry.es->empty()) return *entry.es;
  if (language == "pt" && entry.pt && !entry.pt->empty()) return *entry.pt;
  return entry.en;
}

std::string lexiconKey(std::string_view fr) { return lexicon_detail::lower(fr); }

}  // namespace parlavista

// One game term (LexiconEntry), the ordered list that holds entries and
// their text (EntryList), an entry's rendering per language and its key.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "parlavista/text_store.h"

namespace parlavista {

// A JSON member kept as it was read: its name and its value as compact JSON.
struct RawMember {
  std::string_view name;
  std::string_view json;
  bool operator==(const RawMember&) const = default;
};

// Members of an entry that travel with it unchanged and that nothing reads:
// the provenance fields, and members not listed in LexiconEntry (or listed
// members whose value has an unexpected JSON type) kept verbatim in the order
// they were read.
struct CarriedMembers {
  std::optional<std::string_view> status;
  std::optional<std::string_view> origin;
  std::optional<std::string_view> source_url;
  std::optional<std::string_view> source_kind;
  std::optional<std::string_view> evidence;
  std::span<const RawMember> extra;
  bool operator==(const CarriedMembers& other) const;
};

// One game term. Fields that the datasets may leave out are optional, so an
// absent value stays distinct from an empty one.
//
// The text of an entry is held by the EntryList it came from (or by constant
// tables): an entry is a light record of views, valid while that list's
// storage lives. Copying entries into another list with EntryList::adopt
// keeps the storage alive.
struct LexiconEntry {
  std::string_view fr;  // French form; lower-cased, the entry's key
  std::string_view en;  // English form, and the fallback rendering
  std::optional<std::string_view> es;
  std::optional<std::string_view> pt;
  std::optional<TextList> aliases_fr;
  std::optional<TextList> aliases_en;
  std::string_view category;
  std::string_view note;
  bool context_sensitive = false;
  const CarriedMembers* carried = nullptr;  // null: none

  // The French aliases; an absent list counts as empty.
  TextList aliases() const { return aliases_fr ? *aliases_fr : TextList(); }
  // The carried members (all absent when the entry has none).
  const CarriedMembers& carriedMembers() const;
  const std::optional<std::string_view>& status() const { return carriedMembers().status; }
  const std::optional<std::string_view>& origin() const { return carriedMembers().origin; }
  const std::optional<std::string_view>& source_url() const { return carriedMembers().source_url; }
  const std::optional<std::string_view>& source_kind() const { return carriedMembers().source_kind; }
  const std::optional<std::string_view>& evidence() const { return carriedMembers().evidence; }
  std::span<const RawMember> extra() const { return carriedMembers().extra; }

  bool operator==(const LexiconEntry& other) const;
};

// An ordered list of entries together with the storage of their text.
// Copies share that storage; a list that is still being filled is not to be
// shared between threads (a loaded lexicon's list is only read).
class EntryList {
 public:
  using value_type = LexiconEntry;
  using Entries = std::vector<LexiconEntry, LargeAllocator<LexiconEntry>>;
  using iterator = Entries::iterator;
  using const_iterator = Entries::const_iterator;

  EntryList() = default;

  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const LexiconEntry& operator[](std::size_t i) const { return entries_[i]; }
  LexiconEntry& operator[](std::size_t i) { return entries_[i]; }
  const LexiconEntry& front() const { return entries_.front(); }
  const LexiconEntry& back() const { return entries_.back(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  void reserve(std::size_t n) { entries_.reserve(n); }
  void clear() { entries_.clear(); }

  // Appends an entry whose text is held by this list, by constant data, or
  // by a list adopted with adopt().
  void push_back(const LexiconEntry& entry) { entries_.push_back(entry); }

  // This list's own text storage.
  TextStore& store();
  std::string_view keep(std::string_view text) { return store().add(text); }
  TextList keep(std::initializer_list<std::string_view> items);
  TextList keep(const std::vector<std::string>& items);

  // Keeps the storage of `other` alive with this list, so that its entries
  // can be copied here.
  void adopt(const EntryList& other);
  // Keeps any other owner of text that entries refer to alive with this list.
  void adopt(std::shared_ptr<const void> owner);

 private:
  Entries entries_;
  std::shared_ptr<TextStore> own_;
  std::vector<std::shared_ptr<const void>> shared_;
};

// The entry's rendering in a language ("fr", "en", "es" or "pt"): that
// language's form when non-empty, else the English form.
std::string_view renderingIn(const LexiconEntry& entry, std::string_view language);

// The lower-cased French form used as an entry's key (full Unicode
// lower-casing, no accent folding).
std::string lexiconKey(std::string_view fr);

}  // namespace parlavista

// The game lexicon: the term record, dataset reading, the built-in entries,
// merging and the once-per-process load.
//
// Two JSON datasets feed the lexicon: the community dictionary (the primary
// dataset: its entries head the list and its other members are carried into
// the loaded lexicon) and the official encyclopedia (supplementary entries).
// They are merged with the built-in entries made from the term tables; the
// lower-cased French form is an entry's identity, and the first entry to claim
// a key keeps it.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "parlavista/lexicon_error.h"

namespace parlavista {

// Memory for large lexicon buffers (dataset text, entry arrays). Where the
// system offers it, buffers of several megabytes are backed by large pages:
// a load touches them once, front to back, and small pages make that first
// touch the dominant cost.
void* allocateLarge(std::size_t bytes);
void freeLarge(void* block) noexcept;

template <typename T>
struct LargeAllocator {
  using value_type = T;
  LargeAllocator() = default;
  template <typename U>
  LargeAllocator(const LargeAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(allocateLarge(n * sizeof(T))); }
  void deallocate(T* p, std::size_t) noexcept { freeLarge(p); }
  friend bool operator==(const LargeAllocator&, const LargeAllocator&) { return true; }
};

// Append-only storage for the text of an entry list. Text handed out stays at
// its address for the life of the store, so entries can refer to it.
class TextStore {
 public:
  TextStore() = default;
  TextStore(const TextStore&) = delete;
  TextStore& operator=(const TextStore&) = delete;

  // Makes room for about `bytes` more bytes in one block.
  void reserve(std::size_t bytes);
  std::string_view add(std::string_view text);
  std::span<const std::string_view> add(std::span<const std::string_view> items);
  // Raw storage for trivially destructible objects.
  void* allocate(std::size_t bytes, std::size_t alignment);

 private:
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
};

using TextList = std::span<const std::string_view>;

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

// Where the entries of a merged lexicon came from, in list order: the
// primary's entries, then the built-in entries that were not absorbed, then
// the supplementary entries that were not absorbed.
struct LexiconComposition {
  std::size_t primary = 0;
  std::size_t builtin = 0;
  std::size_t supplementary = 0;
};

// How a load ended.
enum class LexiconOrigin {
  Datasets,         // community dictionary merged with built-in and official entries
  BuiltinFallback,  // built-in entries only (datasets unreadable)
  Merged,           // made by mergeLexicon outside the loader
};

// A top-level dataset member kept as compact JSON.
struct JsonMember {
  std::string name;
  std::string json;
};

struct Lexicon {
  // The merged entry list. Shared so that the published slot and searches can
  // hold it without copying.
  std::shared_ptr<const EntryList> entries;
  // Every other member of the primary dataset, unchanged and in order (for
  // the community dictionary `meta` and `alias_conflicts`; for the built-in
  // fallback `metadata`).
  std::vector<JsonMember> members;
  LexiconComposition composition;
  LexiconOrigin origin = LexiconOrigin::Merged;
  // The warning written when the load fell back to the built-in entries.
  std::optional<std::string> warning;
};

// A dataset as read from its JSON text.
struct Dataset {
  // The `entries` member; an absent member gives an empty list.
  EntryList entries;
  // Every other top-level member as compact JSON, in order.
  std::vector<JsonMember> members;
};

// Bounds of a dataset, far above the shipped ones (5.7 MB, about 19,000
// entries of a dozen members): a dataset beyond them is refused as a whole.
inline constexpr std::size_t kMaxDatasetBytes = std::size_t{64} << 20;
inline constexpr std::size_t kMaxDatasetEntries = 1'000'000;
// Members of the dataset object, and of each entry.
inline constexpr std::size_t kMaxDatasetMembers = 100'000;

// Parses a whole dataset (one JSON object, optionally after a UTF-8 byte order
// mark). Throws LexiconError when the text is not JSON, is not an object, its
// `entries` is not a list of objects, or it exceeds the bounds above.
Dataset parseDataset(std::string_view json);
// Parses only the `entries` member (the other members are checked, not kept).
EntryList parseDatasetEntries(std::string_view json);
// The entries a merge can take from a supplementary dataset: those with a
// non-empty French form, in order. The others are read and checked, then
// dropped at once, so memory follows the entries kept.
EntryList parseMergeCandidates(std::string_view json);

// A dataset's text with room after it for the JSON reader, shared so that
// entries can refer to their strings in place.
class DatasetBuffer {
 public:
  static constexpr std::size_t kPadding = 64;
  // An uninitialised buffer for `size` bytes of text (plus the room).
  explicit DatasetBuffer(std::size_t size);
  ~DatasetBuffer();
  DatasetBuffer(const DatasetBuffer&) = delete;
  DatasetBuffer& operator=(const DatasetBuffer&) = delete;
  char* data() { return data_; }
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::string_view text() const { return std::string_view(data_, size_); }

 private:
  char* data_;
  std::size_t size_;
};
using DatasetText = std::shared_ptr<const DatasetBuffer>;
DatasetText makeDatasetText(std::string_view text);
Dataset parseDataset(const DatasetText& json);
EntryList parseDatasetEntries(const DatasetText& json);
EntryList parseMergeCandidates(const DatasetText& json);

// The lower-cased French form used as an entry's key (full Unicode
// lower-casing, no accent folding).
std::string lexiconKey(std::string_view fr);

// A new list of the built-in entries made from the term tables (257 entries).
EntryList buildBuiltinEntries();

// Merges a primary dataset with supplementary entries (see the file comment).
// Both are taken by value: entries are moved into the result.
Lexicon mergeLexicon(Dataset primary, EntryList supplementary = {});

// The built-in fallback lexicon: the built-in entries and one `metadata` member.
Lexicon builtinFallbackLexicon();

inline constexpr std::string_view kFallbackWarning =
    "Could not load dictionary file, falling back to expanded dictionary";

// Where the loader reads the two datasets from: a folder, or texts the host
// hands over (its packed asset table).
class DatasetSource {
 public:
  enum class Which { Community, Official };
  virtual ~DatasetSource() = default;
  // The dataset's text, or null when it is not available. A read error is
  // reported as not available.
  virtual DatasetText read(Which which) const = 0;
  // A short name for messages ("community-dictionary.json in DIR").
  virtual std::string describe(Which which) const = 0;
};

inline constexpr std::string_view kCommunityDatasetName = "community-dictionary.json";
inline constexpr std::string_view kOfficialDatasetName = "dofus_official_encyclopedia.json";

// Reads DIR/community-dictionary.json and DIR/dofus_official_encyclopedia.json.
class FolderDatasetSource : public DatasetSource {
 public:
  explicit FolderDatasetSource(std::string dir);
  DatasetText read(Which which) const override;
  std::string describe(Which which) const override;

 private:
  std::string dir_;
};

// Serves two texts held in memory; a missing one is not available.
class MemoryDatasetSource : public DatasetSource {
 public:
  MemoryDatasetSource(std::optional<std::string_view> community, std::optional<std::string_view> official);
  DatasetText read(Which which) const override;
  std::string describe(Which which) const override;

 private:
  DatasetText community_;
  DatasetText official_;
};

// The dataset folder: the installed data folder (share/parlavista beside the
// bin/ folder of the running executable) when there is one, else the project's
// assets/ in the source tree (programs run from the build folder).
std::string defaultAssetsDir();

// Reads both datasets from `source` and builds the lexicon:
// - both readable: community dictionary + built-in + official entries;
// - official missing: community dictionary + built-in entries;
// - community missing or malformed, or official malformed: the built-in
//   fallback, after `warn` got kFallbackWarning followed by the error.
// Never throws for bad data.
using WarningSink = std::function<void(const std::string&)>;
Lexicon buildLexicon(const DatasetSource& source, const WarningSink& warn);

// The engine-wide slot holding the entry list of the last lexicon merged from
// the datasets. Empty until then; the built-in fallback does not fill it.
class PublishedEntries {
 public:
  std::shared_ptr<const EntryList> get() const;
  void set(std::shared_ptr<const EntryList> entries);

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const EntryList> entries_;
};

// Loads the lexicon once: concurrent and later callers share one load and
// one result.
class LexiconLoader {
 public:
  // `publish` (may be null) receives the entries after a successful merge of
  // the datasets.
  LexiconLoader(std::shared_ptr<const DatasetSource> source, WarningSink warn, PublishedEntries* publish);
  ~LexiconLoader();
  LexiconLoader(const LexiconLoader&) = delete;
  LexiconLoader& operator=(const LexiconLoader&) = delete;

  std::shared_ptr<const Lexicon> load();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace parlavista

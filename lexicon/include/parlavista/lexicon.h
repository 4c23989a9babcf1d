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
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace parlavista {

// A JSON member kept as it was read: its name and its value as compact JSON.
struct RawMember {
  std::string name;
  std::string json;
  bool operator==(const RawMember&) const = default;
};

// One game term. Fields that the datasets may leave out are optional, so an
// absent value stays distinct from an empty one. Members not listed here (and
// listed members whose value has an unexpected JSON type) are kept verbatim in
// `extra`, in the order they were read.
struct LexiconEntry {
  std::string fr;  // French form; lower-cased, the entry's key
  std::string en;  // English form, and the fallback rendering
  std::optional<std::string> es;
  std::optional<std::string> pt;
  std::optional<std::vector<std::string>> aliases_fr;
  std::optional<std::vector<std::string>> aliases_en;
  std::string category;
  std::string note;
  bool context_sensitive = false;
  // Provenance: carried unchanged, read by nothing.
  std::optional<std::string> status;
  std::optional<std::string> origin;
  std::optional<std::string> source_url;
  std::optional<std::string> source_kind;
  std::optional<std::string> evidence;
  std::vector<RawMember> extra;

  // The French aliases; an absent list counts as empty.
  const std::vector<std::string>& aliases() const;

  bool operator==(const LexiconEntry&) const = default;
};

// The entry's rendering in a language ("fr", "en", "es" or "pt"): that
// language's form when non-empty, else the English form.
const std::string& renderingIn(const LexiconEntry& entry, std::string_view language);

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
  Datasets,          // community dictionary merged with built-in and official entries
  BuiltinFallback,   // built-in entries only (datasets unreadable)
  Merged,            // made by mergeLexicon outside the loader
};

using EntryList = std::vector<LexiconEntry>;

struct Lexicon {
  // The merged entry list. Shared so that the published slot and searches can
  // hold it without copying.
  std::shared_ptr<const EntryList> entries;
  // Every other member of the primary dataset, unchanged and in order (for
  // the community dictionary `meta` and `alias_conflicts`; for the built-in
  // fallback `metadata`).
  std::vector<RawMember> members;
  LexiconComposition composition;
  LexiconOrigin origin = LexiconOrigin::Merged;
  // The warning written when the load fell back to the built-in entries.
  std::optional<std::string> warning;
};

// A dataset as read from its JSON text.
struct Dataset {
  // The `entries` member; an absent member gives an empty list.
  EntryList entries;
  // Every other top-level member, in order.
  std::vector<RawMember> members;
};

// Parses a whole dataset (one JSON object). Throws DatasetError when the text
// is not JSON, is not an object, or its `entries` is not a list of objects.
struct DatasetError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
Dataset parseDataset(std::string_view json);
// Parses only the `entries` member (the other members are checked, not kept).
EntryList parseDatasetEntries(std::string_view json);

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
  // The dataset's text, or nullopt when it is not available. A read error is
  // reported as not available.
  virtual std::optional<std::string> read(Which which) const = 0;
  // A short name for messages ("community-dictionary.json in DIR").
  virtual std::string describe(Which which) const = 0;
};

inline constexpr std::string_view kCommunityDatasetName = "community-dictionary.json";
inline constexpr std::string_view kOfficialDatasetName = "dofus_official_encyclopedia.json";

// Reads DIR/community-dictionary.json and DIR/dofus_official_encyclopedia.json.
class FolderDatasetSource : public DatasetSource {
 public:
  explicit FolderDatasetSource(std::string dir);
  std::optional<std::string> read(Which which) const override;
  std::string describe(Which which) const override;

 private:
  std::string dir_;
};

// Serves two texts held in memory; a missing one is not available.
class MemoryDatasetSource : public DatasetSource {
 public:
  MemoryDatasetSource(std::optional<std::string> community, std::optional<std::string> official);
  std::optional<std::string> read(Which which) const override;
  std::string describe(Which which) const override;

 private:
  std::optional<std::string> community_;
  std::optional<std::string> official_;
};

// The project's dataset folder (assets/ of the source tree).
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
  LexiconLoader(std::shared_ptr<const DatasetSource> source, WarningSink warn,
                PublishedEntries* publish);
  ~LexiconLoader();
  LexiconLoader(const LexiconLoader&) = delete;
  LexiconLoader& operator=(const LexiconLoader&) = delete;

  std::shared_ptr<const Lexicon> load();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The process-wide published entries slot.
PublishedEntries& publishedEntries();

// Chooses where the process-wide load reads from. Takes effect only before the
// first call of loadLexicon; returns false when the load has already started.
bool setLexiconSource(std::shared_ptr<const DatasetSource> source);

// The process-wide lexicon, loaded once (by default from defaultAssetsDir();
// warnings go to standard error). Thread-safe.
std::shared_ptr<const Lexicon> loadLexicon();

}  // namespace parlavista

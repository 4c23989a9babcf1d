// Loading the lexicon from its two datasets, once per process, and the slot
// that publishes the merged entry list.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "parlavista/lexicon_dataset.h"
#include "parlavista/lexicon_merge.h"

namespace parlavista {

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

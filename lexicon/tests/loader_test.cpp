// Loading from a dataset folder: the normal path, each fallback, and one load
// shared by concurrent callers.
#include "parlavista/lexicon.h"

#include "test_util.h"

#include <parlavista/utf8_path.h>

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <thread>

namespace parlavista {
namespace {

// Takes a path relative to the fixtures, so fixture("full") gives LEXICON_FIXTURES followed by
// "/full".
std::string fixture(std::string_view name) { return std::string(LEXICON_FIXTURES) + "/" + std::string(name); }

// One row of the table below: a dataset folder and everything a load from it should leave behind.
struct LoadCase {
  // Also becomes the last part of the test's name, so it has to be unique in the table.
  const char* folder;
  LexiconOrigin origin;
  std::size_t entries;
  const char* warningMentions;  // nullptr: no warning
  // Whether the load should put its entries into the shared slot; the rows expect this for loads
  // from datasets and not for the fallback.
  bool published;
};

// GoogleTest finds this function through the namespace of LoadCase. Without it, a failing case
// would be printed as raw bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.folder; }

class LoaderPaths : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoaderPaths, EndsAsExpected) {
  const LoadCase& c = GetParam();
  // The loader is given a callback that refers to this list and a pointer to the slot, so both are
  // declared first and outlive it.
  std::vector<std::string> warnings;
  PublishedEntries slot;
  LexiconLoader loader(
      std::make_shared<FolderDatasetSource>(fixture(c.folder)),
      [&](const std::string& message) { warnings.push_back(message); }, &slot);
  const std::shared_ptr<const Lexicon> lexicon = loader.load();
  ASSERT_NE(lexicon, nullptr);
  EXPECT_EQ(lexicon->origin, c.origin);
  EXPECT_EQ(lexicon->entries->size(), c.entries);
  if (c.warningMentions) {
    ASSERT_EQ(warnings.size(), 1u);
    // rfind with position 0 can match only at the start, so this tests for a prefix without
    // searching the rest of the message.
    EXPECT_EQ(warnings[0].rfind(std::string(kFallbackWarning) + " ", 0), 0u) << warnings[0];
    EXPECT_NE(warnings[0].find(c.warningMentions), std::string::npos) << warnings[0];
    // The same text reaches the caller twice, through the callback and in the lexicon itself.
    EXPECT_EQ(lexicon->warning, warnings[0]);
    ASSERT_EQ(lexicon->members.size(), 1u);
    EXPECT_EQ(lexicon->members[0].name, "metadata");
  } else {
    EXPECT_TRUE(warnings.empty());
    EXPECT_FALSE(lexicon->warning.has_value());
  }
  if (c.published) {
    // This compares pointers: the slot must share the very list the lexicon holds, not an equal
    // copy.
    EXPECT_EQ(slot.get(), lexicon->entries);
  } else {
    EXPECT_EQ(slot.get(), nullptr);
  }
}

// A missing official dataset is accepted, but a broken one rejects the whole load, community
// entries included. "no-official" and the fallback both end with 257 entries, so the origin and
// the slot are what tell them apart.
INSTANTIATE_TEST_SUITE_P(
    Lexicon, LoaderPaths,
    ::testing::Values(
        // community 2 + built-in 255 ("pierre d'âme" and "Koalak" absorbed)
        // + official 1 ("Bouftou Royal" absorbed)
        LoadCase{"full", LexiconOrigin::Datasets, 258, nullptr, true},
        LoadCase{"no-official", LexiconOrigin::Datasets, 257, nullptr, true},
        LoadCase{"no-community", LexiconOrigin::BuiltinFallback, 257, "community-dictionary.json", false},
        LoadCase{"bad-community", LexiconOrigin::BuiltinFallback, 257, "community-dictionary.json", false},
        LoadCase{"bad-official", LexiconOrigin::BuiltinFallback, 257, "dofus_official_encyclopedia.json", false},
        LoadCase{"none", LexiconOrigin::BuiltinFallback, 257, "community-dictionary.json", false},
        LoadCase{"does-not-exist", LexiconOrigin::BuiltinFallback, 257, "community-dictionary.json", false}),
    [](const auto& info) {
      // GoogleTest allows only letters, digits and underscores in these names, so "no-official"
      // becomes "no_official".
      std::string name = info.param.folder;
      for (char& c : name)
        if (c == '-') c = '_';
      return name;
    });

TEST(Loader, FullLoadKeepsCommunityMembersAndMergeOrder) {
  // Both null arguments are optional parts: the load works without a warning callback and without
  // a slot.
  LexiconLoader loader(std::make_shared<FolderDatasetSource>(fixture("full")), nullptr, nullptr);
  const auto lexicon = loader.load();
  const EntryList& entries = *lexicon->entries;
  EXPECT_EQ(entries[0].fr, "pa");
  // Index 2 is the first built-in entry, right after the two from the community dataset.
  EXPECT_EQ(entries[2].fr, "avis de recherche");
  EXPECT_EQ(entries.back().fr, "Coiffe du Bouftou");
  EXPECT_EQ(lexicon->composition.primary, 2u);
  EXPECT_EQ(lexicon->composition.builtin, 255u);
  EXPECT_EQ(lexicon->composition.supplementary, 1u);
  ASSERT_EQ(lexicon->members.size(), 2u);
  EXPECT_EQ(lexicon->members[0].name, "meta");
  EXPECT_EQ(lexicon->members[1].name, "alias_conflicts");
}

TEST(Loader, ReadsTextsHandedOverInMemory) {
  // The second argument stands for the official dataset; nullopt means there is none, which is no
  // reason to fall back.
  const auto source = std::make_shared<MemoryDatasetSource>(
      R"({"entries": [{"fr": "gg", "en": "good game", "aliases_fr": []}]})", std::nullopt);
  LexiconLoader loader(source, nullptr, nullptr);
  const auto lexicon = loader.load();
  EXPECT_EQ(lexicon->origin, LexiconOrigin::Datasets);
  // One community entry and 256 built-in ones. The fallback has 257 as well, hence the check of
  // the origin above.
  EXPECT_EQ(lexicon->entries->size(), 257u);
}

// Counts reads and makes the load slow enough for callers to pile up.
class SlowCountingSource : public DatasetSource {
 public:
  DatasetText read(Which which) const override {
    ++reads;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // An empty list is still a valid dataset, so this load does not count as a fallback.
    if (which == Which::Community) return makeDatasetText(R"({"entries": []})");
    // Null reports the official dataset as absent.
    return nullptr;
  }
  std::string describe(Which) const override { return "slow"; }
  // Mutable because read() is const, and atomic so that reads from several threads would be
  // counted correctly.
  mutable std::atomic<int> reads{0};
};

TEST(Loader, ConcurrentCallersShareOneLoad) {
  const auto source = std::make_shared<SlowCountingSource>();
  PublishedEntries slot;
  LexiconLoader loader(source, nullptr, &slot);
  // Sized before the threads start, so each one writes its own element and the vector never
  // reallocates under them.
  std::vector<std::shared_ptr<const Lexicon>> results(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < results.size(); ++i) {
    // The index is captured by value; by reference, a thread could see it after the loop has moved
    // on.
    threads.emplace_back([&, i] { results[i] = loader.load(); });
  }
  // All threads have to be joined before the results are read.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(source->reads.load(), 2);  // one read per dataset
  for (const auto& result : results) EXPECT_EQ(result, results[0]);
  EXPECT_EQ(results[0]->entries->size(), 256u);
  EXPECT_EQ(slot.get(), results[0]->entries);
  // A later call gets the finished lexicon, and the unchanged count below shows that it did not
  // read again.
  EXPECT_EQ(loader.load(), results[0]);
  EXPECT_EQ(source->reads.load(), 2);
}

// A folder made for one test, with copies of the "full" fixture's datasets
// that a test may replace by something else named like them. Its path is
// UTF-8 text, like every path the loader takes; `prefix` starts its name.
class ScratchFolder {
 public:
  explicit ScratchFolder(std::string_view prefix = "lexicon-loader-") {
    std::random_device random;
    for (;;) {
      path_ = pathToUtf8(std::filesystem::temp_directory_path()) + "/" + std::string(prefix) + std::to_string(random());
      // create_directory returns false when the folder already exists, so the loop tries another
      // number instead of sharing a folder with another run.
      if (std::filesystem::create_directory(pathFromUtf8(path_))) break;
    }
    for (std::string_view name : {kCommunityDatasetName, kOfficialDatasetName}) {
      std::filesystem::copy_file(fixture("full") + "/" + std::string(name), pathFromUtf8(file(name)));
    }
  }
  // Removal is recursive, so it also takes whatever a test put in place of a dataset.
  ~ScratchFolder() { std::filesystem::remove_all(pathFromUtf8(path_)); }
  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

struct OddFile {
  const char* what;
  std::function<void(const std::string& path)> make;  // replaces the dataset at `path`
  const char* reason;
};

TEST(Loader, OnlyRegularFilesWithinTheSizeBoundAreRead) {
  // An ASSERT inside one of these functions leaves only that function, not the test.
  const OddFile odd[] = {
    {"folder", [](const std::string& path) { std::filesystem::create_directory(pathFromUtf8(path)); },
     "not a regular file"},
#if !defined(_WIN32)
    // A pipe with no writer: opening it must not wait for one.
    {"pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "not a regular file"},
#endif
    {"too large",
     [](const std::string& path) { std::filesystem::resize_file(pathFromUtf8(path), kMaxDatasetBytes + 1); },
     "the file is larger than 64 MiB"},  // sparse where the file system allows
  };
  for (const OddFile& o : odd) {
    // Each kind of file replaces one dataset while the other stays a good copy, so either of them
    // alone must cause the fallback.
    for (std::string_view name : {kCommunityDatasetName, kOfficialDatasetName}) {
      SCOPED_TRACE(std::string(o.what) + " as " + std::string(name));
      ScratchFolder folder;
      // Creating a folder or a pipe needs the name to be free, while resize_file needs the copied
      // file to be there.
      if (std::string_view(o.what) != "too large") std::filesystem::remove(pathFromUtf8(folder.file(name)));
      o.make(folder.file(name));
      std::vector<std::string> warnings;
      LexiconLoader loader(
          std::make_shared<FolderDatasetSource>(folder.path()),
          [&](const std::string& message) { warnings.push_back(message); }, nullptr);
      const auto lexicon = loader.load();
      EXPECT_EQ(lexicon->origin, LexiconOrigin::BuiltinFallback);
      EXPECT_EQ(lexicon->entries->size(), 257u);
      ASSERT_EQ(warnings.size(), 1u);
      // The warning names the file and the reason.
      EXPECT_EQ(warnings[0], std::string(kFallbackWarning) + " " + folder.file(name) + ": " + o.reason);
    }
  }
}

TEST(Loader, DatasetsMayStartWithAByteOrderMark) {
  ScratchFolder folder;
  for (std::string_view name : {kCommunityDatasetName, kOfficialDatasetName}) {
    // Binary mode on both sides keeps the bytes as they are, without newline translation.
    std::ifstream in(pathFromUtf8(folder.file(name)), std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. The whole text
    // is read before the file is opened for writing, which empties it.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // loader opens it.
    std::ofstream(pathFromUtf8(folder.file(name)), std::ios::binary) << "\xEF\xBB\xBF" << text;
  }
  LexiconLoader loader(std::make_shared<FolderDatasetSource>(folder.path()), nullptr, nullptr);
  const auto lexicon = loader.load();
  EXPECT_EQ(lexicon->origin, LexiconOrigin::Datasets);
  EXPECT_EQ(lexicon->entries->size(), 258u);
  // Shows that the official dataset was read past its mark too, not just the community one.
  EXPECT_EQ(lexicon->composition.supplementary, 1u);
}

// The folder's name is UTF-8 text with letters outside ASCII, as the
// folders of many players are: the datasets in it load.
TEST(Loader, ReadsDatasetsFromAFolderNamedOutsideAscii) {
  // The escapes spell letters of two and three bytes, whatever encoding the source file is
  // compiled with.
  ScratchFolder folder("lexique-\xC3\xA9t\xC3\xA9-\xE6\x97\xA5\xE6\x9C\xAC-");
  std::vector<std::string> warnings;
  LexiconLoader loader(
      std::make_shared<FolderDatasetSource>(folder.path()),
      [&](const std::string& message) { warnings.push_back(message); }, nullptr);
  const auto lexicon = loader.load();
  EXPECT_EQ(lexicon->origin, LexiconOrigin::Datasets);
  EXPECT_EQ(lexicon->entries->size(), 258u);
  // The streamed part is evaluated only on failure, when the list has a first element.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

}  // namespace
}  // namespace parlavista

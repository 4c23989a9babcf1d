// Loading the lexicon once per process from the two datasets.
#include "parlavista/lexicon_loader.h"

#include <parlavista/once.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#ifndef PARLAVISTA_ASSETS_DIR
#define PARLAVISTA_ASSETS_DIR "assets"
#endif
#ifndef PARLAVISTA_DATA_FROM_BIN
#define PARLAVISTA_DATA_FROM_BIN "../share/parlavista"
#endif

namespace parlavista {

namespace {

std::string_view datasetName(DatasetSource::Which which) {
  return which == DatasetSource::Which::Community ? kCommunityDatasetName : kOfficialDatasetName;
}

// The file's text; nothing when it does not exist or cannot be opened. Only a
// regular file of at most kMaxDatasetBytes is read: anything else named like
// a dataset (a folder, a pipe, a device) or a larger file is an error, not a
// wait or an allocation of its claimed size.
DatasetText readFile(const std::string& path) {
  // Non-blocking, so that opening a pipe with no writer returns at once.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0) return nullptr;
  if (!S_ISREG(info.st_mode)) throw LexiconError(LexiconErrorCode::NotRegularFile, "not a regular file");
  const auto size = static_cast<std::size_t>(info.st_size);
  if (size > kMaxDatasetBytes) {
    throw LexiconError(LexiconErrorCode::TooLarge,
                       "the file is larger than " + std::to_string(kMaxDatasetBytes >> 20) + " MiB");
  }
  auto text = std::make_shared<DatasetBuffer>(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, text->data() + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      throw LexiconError(LexiconErrorCode::Unreadable,
                         std::string("the file could not be read: ") + std::strerror(errno));
    if (n == 0) throw LexiconError(LexiconErrorCode::Unreadable, "the file shrank while it was read");
    done += static_cast<std::size_t>(n);
  }
  return text;
}

}  // namespace

FolderDatasetSource::FolderDatasetSource(std::string dir) : dir_(std::move(dir)) {}

DatasetText FolderDatasetSource::read(Which which) const {
  return readFile(dir_ + "/" + std::string(datasetName(which)));
}

std::string FolderDatasetSource::describe(Which which) const { return dir_ + "/" + std::string(datasetName(which)); }

MemoryDatasetSource::MemoryDatasetSource(std::optional<std::string_view> community,
                                         std::optional<std::string_view> official)
    : community_(community ? makeDatasetText(*community) : nullptr),
      official_(official ? makeDatasetText(*official) : nullptr) {}

DatasetText MemoryDatasetSource::read(Which which) const { return which == Which::Community ? community_ : official_; }

std::string MemoryDatasetSource::describe(Which which) const { return std::string(datasetName(which)); }

std::string defaultAssetsDir() {
  // An installed program keeps the datasets in its data folder, found from the
  // running executable so that the installation can sit under any prefix.
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path installed = (executable.parent_path() / PARLAVISTA_DATA_FROM_BIN).lexically_normal();
    if (std::filesystem::is_directory(installed, error)) return installed.string();
  }
  return PARLAVISTA_ASSETS_DIR;
}

Lexicon buildLexicon(const DatasetSource& source, const WarningSink& warn) {
  using Which = DatasetSource::Which;
  const Which failing[] = {Which::Official, Which::Community};
  std::size_t stage = 0;
  try {
    // The official entries are read first: a malformed official dataset
    // sends the load to the fallback whatever the state of the community one.
    EntryList supplementary;
    if (DatasetText official = source.read(Which::Official)) {
      supplementary = parseMergeCandidates(official);
    }
    stage = 1;
    DatasetText community = source.read(Which::Community);
    if (!community) {
      // Without the community dictionary the only other source is the
      // dictionary service, which this program does not have.
      throw LexiconError(LexiconErrorCode::NoDataset,
                         "the file could not be read and no dictionary service is available");
    }
    Lexicon lexicon = mergeLexicon(parseDataset(community), std::move(supplementary));
    lexicon.origin = LexiconOrigin::Datasets;
    return lexicon;
  } catch (const std::exception& error) {
    std::string message = std::string(kFallbackWarning) + " " + source.describe(failing[stage]) + ": " + error.what();
    if (warn) warn(message);
    Lexicon lexicon = builtinFallbackLexicon();
    lexicon.warning = std::move(message);
    return lexicon;
  }
}

std::shared_ptr<const EntryList> PublishedEntries::get() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

void PublishedEntries::set(std::shared_ptr<const EntryList> entries) {
  std::lock_guard lock(mutex_);
  entries_ = std::move(entries);
}

struct LexiconLoader::State {
  std::shared_ptr<const DatasetSource> source;
  WarningSink warn;
  PublishedEntries* publish = nullptr;
  OnceValue<std::shared_ptr<const Lexicon>> result;
};

LexiconLoader::LexiconLoader(std::shared_ptr<const DatasetSource> source, WarningSink warn, PublishedEntries* publish)
    : state_(std::make_unique<State>()) {
  state_->source = std::move(source);
  state_->warn = std::move(warn);
  state_->publish = publish;
}

LexiconLoader::~LexiconLoader() = default;

std::shared_ptr<const Lexicon> LexiconLoader::load() {
  // Callers that arrive while the load runs wait for it and share its result;
  // the load is never repeated.
  return state_->result.get([this] {
    auto lexicon = std::make_shared<const Lexicon>(buildLexicon(*state_->source, state_->warn));
    // Readers of the slot see either nothing or the whole merged list.
    if (lexicon->origin == LexiconOrigin::Datasets && state_->publish) state_->publish->set(lexicon->entries);
    return lexicon;
  });
}

}  // namespace parlavista

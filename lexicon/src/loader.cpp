// Loading the lexicon once per process from the two datasets.
#include "parlavista/lexicon_loader.h"

#include <parlavista/once.h>
#include <parlavista/utf8_path.h>

#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#define NOMINMAX
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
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

// The few file calls reading a dataset takes, on each system.
#if defined(_WIN32)
// Through the wide API, so that a path with any characters opens; binary mode,
// not inherited by programs this one starts. Opening a named pipe with no
// server fails at once, so nothing here waits.
int openDataset(const std::string& utf8) {
  try {
    return ::_wopen(pathFromUtf8(utf8).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  } catch (const std::filesystem::filesystem_error&) {
    return -1;  // not UTF-8: names no file here
  }
}
using FileInfo = struct _stat64;
int fileInfo(int fd, FileInfo& info) { return ::_fstat64(fd, &info); }
bool isRegularFile(const FileInfo& info) { return (info.st_mode & _S_IFMT) == _S_IFREG; }
long long readSome(int fd, char* into, std::size_t bytes) {
  return ::_read(fd, into, static_cast<unsigned>(std::min<std::size_t>(bytes, std::size_t{1} << 30)));
}
void closeFile(int fd) { ::_close(fd); }
#else
// Non-blocking, so that opening a pipe with no writer returns at once.
int openDataset(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY); }
using FileInfo = struct stat;
int fileInfo(int fd, FileInfo& info) { return ::fstat(fd, &info); }
bool isRegularFile(const FileInfo& info) { return S_ISREG(info.st_mode); }
long long readSome(int fd, char* into, std::size_t bytes) { return ::read(fd, into, bytes); }
void closeFile(int fd) { ::close(fd); }
#endif

// The file's text; nothing when it does not exist or cannot be opened. Only a
// regular file of at most kMaxDatasetBytes is read: anything else named like
// a dataset (a folder, a pipe, a device) or a larger file is an error, not a
// wait or an allocation of its claimed size.
DatasetText readFile(const std::string& path) {
#if defined(_WIN32)
  // Windows opens no folder as a file: it is told apart first.
  std::error_code error;
  if (std::filesystem::is_directory(pathFromUtf8(path), error))
    throw LexiconError(LexiconErrorCode::NotRegularFile, "not a regular file");
#endif
  const int fd = openDataset(path);
  if (fd < 0) return nullptr;
  struct Closer {
    int fd;
    ~Closer() { closeFile(fd); }
  } closer{fd};
  FileInfo info{};
  if (fileInfo(fd, info) != 0) return nullptr;
  if (!isRegularFile(info)) throw LexiconError(LexiconErrorCode::NotRegularFile, "not a regular file");
  const auto size = static_cast<std::size_t>(info.st_size);
  if (size > kMaxDatasetBytes) {
    throw LexiconError(LexiconErrorCode::TooLarge,
                       "the file is larger than " + std::to_string(kMaxDatasetBytes >> 20) + " MiB");
  }
  auto text = std::make_shared<DatasetBuffer>(size);
  std::size_t done = 0;
  while (done < size) {
    const long long n = readSome(fd, text->data() + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      throw LexiconError(LexiconErrorCode::Unreadable,
                         std::string("the file could not be read: ") + std::strerror(errno));
    if (n == 0) throw LexiconError(LexiconErrorCode::Unreadable, "the file shrank while it was read");
    done += static_cast<std::size_t>(n);
  }
  return text;
}

// The running program's own file, or an empty path.
std::filesystem::path runningExecutable() {
#if defined(_WIN32)
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    if (length < name.size()) {
      name.resize(length);
      return name;
    }
    name.resize(name.size() * 2);
  }
#else
  std::error_code error;
  std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : executable;
#endif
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
  const std::filesystem::path executable = runningExecutable();
  if (!executable.empty()) {
    const std::filesystem::path installed = (executable.parent_path() / PARLAVISTA_DATA_FROM_BIN).lexically_normal();
    std::error_code error;
    if (std::filesystem::is_directory(installed, error)) return pathToUtf8(installed);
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

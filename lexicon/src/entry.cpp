// Entry records, entry lists and the storage of their text.
#include "parlavista/lexicon.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace parlavista {

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
const CarriedMembers kNoCarried;

bool sameList(const std::optional<TextList>& a, const std::optional<TextList>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  return std::equal(a->begin(), a->end(), b->begin(), b->end());
}

}  // namespace

void* allocateLarge(std::size_t bytes) {
#if defined(__linux__)
  constexpr std::size_t kLargePage = 2 * 1024 * 1024;
  if (bytes >= kLargePage) {
    const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    if (void* block = std::aligned_alloc(kLargePage, rounded)) {
      madvise(block, rounded, MADV_HUGEPAGE);  // a hint: ignored where unsupported
      return block;
    }
    throw std::bad_alloc();
  }
#endif
  if (void* block = std::malloc(bytes == 0 ? 1 : bytes)) return block;
  throw std::bad_alloc();
}

void freeLarge(void* block) noexcept { std::free(block); }

void TextStore::reserve(std::size_t bytes) {
  if (bytes <= left_) return;
  blocks_.emplace_back(new char[bytes]);  // left uninitialised: untouched pages cost nothing
  next_ = blocks_.back().get();
  left_ = bytes;
}

void* TextStore::allocate(std::size_t bytes, std::size_t alignment) {
  auto padding = [&] {
    const auto address = reinterpret_cast<std::uintptr_t>(next_);
    return (alignment - address % alignment) % alignment;
  };
  if (!next_ || padding() + bytes > left_) reserve(std::max(kBlockSize, bytes + alignment));
  const std::size_t skip = padding();
  void* out = next_ + skip;
  next_ += skip + bytes;
  left_ -= skip + bytes;
  return out;
}

std::string_view TextStore::add(std::string_view text) {
  if (text.empty()) return std::string_view("", 0);
  char* out = static_cast<char*>(allocate(text.size(), 1));
  std::memcpy(out, text.data(), text.size());
  return std::string_view(out, text.size());
}

std::span<const std::string_view> TextStore::add(std::span<const std::string_view> items) {
  if (items.empty()) return {};
  auto* out =
      static_cast<std::string_view*>(allocate(items.size() * sizeof(std::string_view), alignof(std::string_view)));
  std::uninitialized_copy(items.begin(), items.end(), out);
  return std::span<const std::string_view>(out, items.size());
}

TextStore& EntryList::store() {
  if (!own_) {
    own_ = std::make_shared<TextStore>();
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

std::string_view renderingIn(const LexiconEntry& entry, std::string_view language) {
  if (language == "fr") return entry.fr.empty() ? entry.en : entry.fr;
  if (language == "es" && entry.es && !entry.es->empty()) return *entry.es;
  if (language == "pt" && entry.pt && !entry.pt->empty()) return *entry.pt;
  return entry.en;
}

}  // namespace parlavista

// Large buffers and the append-only text store.
#include "parlavista/text_store.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace parlavista {

namespace {

// Hands out memory in two separate ways. allocateLarge returns one buffer for freeLarge to
// release, while TextStore carves pieces off its newest block by advancing next_ and shrinking
// left_. Both add overloads go through allocate, which starts another block when a piece does not
// fit, so earlier results keep their addresses.
constexpr std::size_t kBlockSize = 64 * 1024;

}  // namespace

void* allocateLarge(std::size_t bytes) {
#if defined(__linux__)
  constexpr std::size_t kLargePage = 2 * 1024 * 1024;
  if (bytes >= kLargePage) {
    // aligned_alloc wants a multiple of the alignment: 3 MiB becomes 4 MiB.
    const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    if (void* block = std::aligned_alloc(kLargePage, rounded)) {
      madvise(block, rounded, MADV_HUGEPAGE);  // a hint: ignored where unsupported
      return block;
    }
    throw std::bad_alloc();
  }
#endif
  // malloc(0) may return null, which would pass for failure here.
  if (void* block = std::malloc(bytes == 0 ? 1 : bytes)) return block;
  throw std::bad_alloc();
}

void freeLarge(void* block) noexcept { std::free(block); }

void TextStore::reserve(std::size_t bytes) {
  if (bytes <= left_) return;
  blocks_.emplace_back(new char[bytes]);  // left uninitialised: untouched pages cost nothing
  // Whatever was left in the previous block is abandoned.
  next_ = blocks_.back().get();
  left_ = bytes;
}

void* TextStore::allocate(std::size_t bytes, std::size_t alignment) {
  auto padding = [&] {
    const auto address = reinterpret_cast<std::uintptr_t>(next_);
    // With alignment 8, an address 3 past a boundary gives 5; the outer modulo turns 8 into 0 when
    // already aligned.
    return (alignment - address % alignment) % alignment;
  };
  // Padding is below alignment, so the extra alignment bytes cover it wherever the new block
  // starts.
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

// Copies only the views; their characters must outlive any use of the result.
std::span<const std::string_view> TextStore::add(std::span<const std::string_view> items) {
  if (items.empty()) return {};
  auto* out =
      static_cast<std::string_view*>(allocate(items.size() * sizeof(std::string_view), alignof(std::string_view)));
  std::uninitialized_copy(items.begin(), items.end(), out);
  return std::span<const std::string_view>(out, items.size());
}

}  // namespace parlavista

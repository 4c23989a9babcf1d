// Storage for the text of an entry list: large buffers, and an append-only
// store whose text stays at its address so that entries can refer to it.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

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

}  // namespace parlavista

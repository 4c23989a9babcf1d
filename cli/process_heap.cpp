// A heap range marked for large pages, on Linux with the GNU C library.
#include "process_heap.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace parlavista::cli {

bool reserveLargePageHeap(std::size_t bytes) {
#if defined(__linux__) && defined(__GLIBC__)
  // The C library takes blocks from the heap (rather than a mapping of their
  // own) below its mapping threshold, which it accepts up to 32 MiB.
  constexpr std::size_t kMappingThreshold = std::size_t{32} << 20;
  if (bytes == 0 || bytes + (std::size_t{1} << 20) > kMappingThreshold) return false;
  // Heap blocks up to the threshold, and the top of the heap is kept when
  // freed: the marked range must stay mapped for later allocations.
  if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(kMappingThreshold)) == 0) return false;
  if (mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kMappingThreshold)) == 0) return false;
  auto* const heapEndBefore = static_cast<char*>(sbrk(0));
  void* const block = std::malloc(bytes);
  if (!block) return false;
  auto* const heapEnd = static_cast<char*>(sbrk(0));
  // From the block's first page: the kernel backs the 2 MiB-aligned stretches
  // inside with large pages, the rest with ordinary ones.
  const auto pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  auto* const start = reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(block) / pageSize * pageSize);
  // The block ends in the heap's growth (it did not get a mapping of its own,
  // as when the heap cannot grow); its untouched pages cost nothing yet.
  auto* const blockEnd = static_cast<char*>(block) + bytes;
  const bool fromHeap = blockEnd > heapEndBefore && blockEnd <= heapEnd && start < heapEnd;
  const bool marked = fromHeap && madvise(start, static_cast<std::size_t>(heapEnd - start), MADV_HUGEPAGE) == 0;
  std::free(block);
  return marked;
#else
  (void)bytes;
  return false;
#endif
}

}  // namespace parlavista::cli

// The command line's heap: a one-shot command builds its lexicon, term index
// and tables once, reads them once and exits, so first touches of fresh
// memory (one page fault per 4 KiB) are a large share of its run time.
#pragma once

#include <cstddef>

namespace parlavista::cli {

// Lays out the process heap so that its first `bytes` (at most 30 MiB) of
// allocations land in one range the kernel may back with 2 MiB pages, and so
// that memory freed there stays in the process for the next allocation.
// Call it first thing in main, before the program allocates in earnest.
// Returns whether the range was marked; a platform or heap that cannot do it
// is left as it is (the hint only changes speed, never behaviour).
bool reserveLargePageHeap(std::size_t bytes);

}  // namespace parlavista::cli

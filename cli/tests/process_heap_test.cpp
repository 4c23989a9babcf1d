// The heap range marked for large pages must be where later allocations land.
#include "process_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

// The "VmFlags" line of the mapping that holds `address`, from /proc/self/smaps.
std::string mappingFlags(const void* address) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  bool inside = false;
  std::string line;
  while (std::getline(smaps, line)) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> from >> dash >> to && dash == '-') {
      inside = from <= at && at < to;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line;
    }
  }
  return {};
}

TEST(ProcessHeap, LaterBlocksBigAndSmallLandInTheMarkedRange) {
  if (!parlavista::cli::reserveLargePageHeap(std::size_t{12} << 20)) {
    GTEST_SKIP() << "this platform does not mark heap ranges for large pages";
  }
  // Blocks larger than the C library's usual mapping threshold (128 KiB)
  // come from the marked heap, which freeing the reserve did not give back.
  for (const std::size_t size : {std::size_t{1} << 20, std::size_t{5} << 20}) {
    std::unique_ptr<char, decltype(&std::free)> block(static_cast<char*>(std::malloc(size)), &std::free);
    ASSERT_TRUE(block);
    const std::string flags = mappingFlags(block.get() + size / 2);
    EXPECT_NE(flags.find(" hg"), std::string::npos) << size << " bytes: " << flags;
  }
}

TEST(ProcessHeap, AReserveBeyondTheHeapThresholdIsRefused) {
  EXPECT_FALSE(parlavista::cli::reserveLargePageHeap(std::size_t{64} << 20));
  EXPECT_FALSE(parlavista::cli::reserveLargePageHeap(0));
}

}  // namespace

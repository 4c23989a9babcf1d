// The case tables generated from node at build time (gen-case-mapping.mjs):
// each code point's full lower- and upper-case mapping and its Cased and
// Case_Ignorable properties, in two-level tables of 256-entry pages.
#pragma once

#include <cstdint>

namespace parlavista::detail {

// A page entry below kSpecialMapping is the distance from the code point to
// its one-code-point mapping; kSpecialMapping + k names the k-th string of
// kSpecialUnits, from kSpecialAt[k] to kSpecialAt[k + 1].
inline constexpr std::int32_t kSpecialMapping = 0x40000000;

extern const std::uint16_t kLowerIndex[0x1100];
extern const std::int32_t kLowerPages[];
extern const std::uint16_t kUpperIndex[0x1100];
extern const std::int32_t kUpperPages[];
extern const char16_t kSpecialUnits[];
extern const std::uint16_t kSpecialAt[];

// Bit 1: Cased; bit 2: Case_Ignorable.
extern const std::uint16_t kPropertyIndex[0x1100];
extern const std::uint8_t kPropertyPages[];

}  // namespace parlavista::detail

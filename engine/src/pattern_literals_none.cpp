// No precomputed literals: for the build tool that works them out, whose
// patterns are all parsed at once.
#include "regex_internal.h"

namespace parlavista::rx::detail {

bool precomputedLiterals(std::string_view, bool, bool, std::vector<std::u16string>&) { return false; }

}  // namespace parlavista::rx::detail

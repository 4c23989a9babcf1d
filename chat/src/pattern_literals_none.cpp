// No precomputed literals: for the build tool that works them out, whose
// patterns are all parsed at once.
#include <string>
#include <string_view>
#include <vector>

namespace parlavista::generated {

bool chatPatternLiterals(std::string_view, bool, bool, std::vector<std::u16string>&) { return false; }

}  // namespace parlavista::generated

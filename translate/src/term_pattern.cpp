#include "parlavista/term_pattern.h"

#include <parlavista/text.h>

namespace parlavista {

std::string termBoundaryPatternSource(std::string_view term) {
  return R"((?:^|\b))" + escapeRegExp(term) + R"((?=\s|$|[-.,?!/]))";
}

rx::Regex termBoundaryPattern(std::string_view term) {
  return rx::Regex::compile(termBoundaryPatternSource(term), "gi");
}

}  // namespace parlavista

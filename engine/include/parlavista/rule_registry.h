// The computed replacements each embedded rule file may name (@name), so that
// any tool (the differential test runner among them) can load any rule file.
#pragma once

#include <parlavista/rules.h>

namespace parlavista {

// The functions registered for an embedded rule file (empty when it has none).
const ComputedReplacements& computedReplacementsFor(std::string_view ruleFile);

}  // namespace parlavista

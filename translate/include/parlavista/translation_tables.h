// The rule files of the translation layer (translate/rules/: the offline
// translator's tables and the result corrections), embedded at build time
// with the literals the build worked out for their patterns.
#pragma once

#include <parlavista/rules.h>

namespace parlavista {

const EmbeddedTables& translationTables();

}  // namespace parlavista

// Helpers shared by the lexicon tests.
#pragma once

#include "parlavista/lexicon.h"

#include <string>
#include <vector>

namespace parlavista {

inline std::vector<std::string> strings(TextList list) { return std::vector<std::string>(list.begin(), list.end()); }
inline std::vector<std::string> strings(const std::optional<TextList>& list) {
  return list ? strings(*list) : std::vector<std::string>();
}

}  // namespace parlavista

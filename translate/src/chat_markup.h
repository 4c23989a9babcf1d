// The markup of a chat line that the pipeline and the intelligibility
// heuristics both take apart before they look at words: map coordinates
// ("[12,-5]"), bracketed spans (item links, "[Gelano]"; group 1 is the text
// inside) and the game's %variables%. One set of patterns, compiled once,
// so the two read a line's markup the same way.
#pragma once

#include <parlavista/regex.h>

namespace parlavista::detail {

struct ChatMarkupPatterns {
  rx::Regex coordinates = rx::Regex::fromLiteral(R"re(/\[\s*-?\d+\s*,\s*-?\d+\s*\]/g)re");
  rx::Regex bracketedSpan = rx::Regex::fromLiteral(R"re(/\[([^\]]+)\]/g)re");
  rx::Regex percentVariable = rx::Regex::fromLiteral(R"re(/%[a-zA-Z0-9_]+%/g)re");
};

inline const ChatMarkupPatterns& chatMarkupPatterns() {
  static const ChatMarkupPatterns patterns;
  return patterns;
}

}  // namespace parlavista::detail

/*
 * Cuts a chat line in two: its opening, either a timestamp with a speaker's name or a slash
 * command, and the trimmed text after it; a line with neither gets an empty opening.
 */
#include "parlavista/chat_prefix.h"

#include <parlavista/text.h>

namespace parlavista {

const rx::Regex& chatLinePrefixPattern() {
  static const rx::Regex pattern = rx::Regex::fromLiteral(
      R"re(/^(\[\d{1,2}:\d{2}(?::\d{2})?\](?:\s*\([^)]+\))?(?:\s*(?:de|à|to|from)\s+)?(?:\s*\[?[a-zA-Z0-9À-ÿ_\-]+\]?\s*:)[\s]*)/i)re");
  return pattern;
}

const rx::Regex& slashCommandPattern() {
  static const rx::Regex pattern =
      rx::Regex::fromLiteral(R"re(/^(\/(?:w\s+(?:"[^"]+"|\'[^\']+\'|\*[^*]+\*|\S+)|r|c|t|i|p|g|k|a|b|s|m)\s+)/i)re");
  return pattern;
}

ChatPrefixSplit splitChatPrefix(std::u16string_view text) {
  const std::u16string_view line = trimJs(text);
  // Only the first match is cut: "[12:30] Bob: /w Ana hi" keeps "/w Ana hi" as its text.
  for (const rx::Regex* pattern : {&chatLinePrefixPattern(), &slashCommandPattern()}) {
    if (auto match = pattern->exec(line)) {
      return {std::u16string(line.substr(0, match->end())), std::u16string(trimJs(line.substr(match->end())))};
    }
  }
  return {u"", std::u16string(line)};
}

}  // namespace parlavista

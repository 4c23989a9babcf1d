/*
 * Supplies the chat rule tables with their data and code: chatTables() pairs the embedded-file
 * lookup with the pattern-literal lookup, and computedReplacementsFor() gives the replacement
 * functions for a rule file. Both return references to function-local statics, built on first use.
 */
#include <parlavista/rule_registry.h>

#include "chat_normalization.h"

namespace parlavista {

namespace embedded {
std::optional<std::string_view> parlavista_chat_objects_file(std::string_view name);
}
namespace generated {
bool chatPatternLiterals(std::string_view source, bool global, bool ignoreCase, std::vector<std::u16string>& out);
}

const EmbeddedTables& chatTables() {
  static const EmbeddedTables tables{&embedded::parlavista_chat_objects_file, &generated::chatPatternLiterals};
  return tables;
}

const ComputedReplacements& computedReplacementsFor(std::string_view ruleFile) {
  // One line per rule file with computed rows: {"file.rules", functionsOfThatFile()}.
  static const std::map<std::string, ComputedReplacements, std::less<>> registry = {
      {"french-chat.rules", frenchChatComputedReplacements()},
      {"iberian-chat-pt.rules", portugueseChatComputedReplacements()},
  };
  // Static, because it is returned by reference for each rule file without an entry.
  static const ComputedReplacements none;
  auto it = registry.find(ruleFile);
  return it == registry.end() ? none : it->second;
}

}  // namespace parlavista

#include <parlavista/rule_registry.h>

#include "chat_normalization.h"

namespace parlavista {

const ComputedReplacements& computedReplacementsFor(std::string_view ruleFile) {
  // One line per rule file with computed rows: {"file.rules", functionsOfThatFile()}.
  static const std::map<std::string, ComputedReplacements, std::less<>> registry = {
      {"french-chat.rules", frenchChatComputedReplacements()},
      {"iberian-chat-pt.rules", portugueseChatComputedReplacements()},
  };
  static const ComputedReplacements none;
  auto it = registry.find(ruleFile);
  return it == registry.end() ? none : it->second;
}

}  // namespace parlavista

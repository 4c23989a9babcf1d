// Computed replacements named by the chat normalization rule files, for the
// rule-file registry (rule_registry.cpp).
#pragma once

#include <parlavista/rules.h>

namespace parlavista {

// french-chat.rules: @firstGlaceToPlaces.
ComputedReplacements frenchChatComputedReplacements();
// iberian-chat-pt.rules: @inviteWithOptionalPlease.
ComputedReplacements portugueseChatComputedReplacements();

}  // namespace parlavista

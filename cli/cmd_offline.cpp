// offline: the offline rule translator, as the translator panel runs it on
// every submission before the online translation (translateOffline).
#include "function_command.h"

namespace parlavista::cli {

void registerOfflineCommands(CLI::App& app, CommandTable& table) {
  table
      .add(app, "offline",
           "Translate a chat line at once, without network, with the rule tables and the game lexicon; "
           "prints the translation as a JSON string",
           "translateOffline")
      .from()
      .to()
      .assets()
      .input("text", "text", "Chat line (default: one line per input line on stdin)");
}

}  // namespace parlavista::cli

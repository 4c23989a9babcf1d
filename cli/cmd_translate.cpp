// translate: chat lines through the translation pipeline, with the lexicon
// loaded and published as the overlay does, and one result cache for all the
// inputs (translateChatLine).
#include "function_command.h"

namespace parlavista::cli {

void registerTranslateCommands(CLI::App& app, CommandTable& table) {
  FunctionCommand& translate =
      table.add(app, "translate",
                "Translate chat lines with the game's vocabulary protected and rendered in the target "
                "language; prints one JSON value per input: the translation, or null when the "
                "machine translation failed",
                "translateChatLine");
  translate.from().to().unless(
      "--no-lexicon", "useLexicon",
      "Send the message to the endpoint as it is (no protection, normalization or correction)");
  translate.assets().endpoint().verbose().input("text", "text",
                                                "Chat line (default: one line per input line on stdin)");
}

}  // namespace parlavista::cli

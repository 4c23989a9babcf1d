// phrases: the chat phrase table applied to a line, renderings inserted
// directly (renderPhrasePatterns).
#include "cli_io.h"
#include "function_command.h"

namespace parlavista::cli {

void registerPhrasesCommands(CLI::App& app, CommandTable& table) {
  FunctionCommand& phrases =
      table.add(app, "phrases",
                "Render the chat phrases of a line (achievements, group finder, trade, dungeons...) in the "
                "target language; prints the rewritten line",
                "renderPhrasePatterns");
  phrases.option("--target", "target", "Target language: fr, en, es or pt")->required()->check(targetLanguage());
  phrases.input("text", "text", "Chat line (default: one line per input line on stdin)");
}

}  // namespace parlavista::cli

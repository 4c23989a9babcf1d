// phrases: the chat phrase table applied to a line, renderings inserted directly.
#include "cli_io.h"

#include <parlavista/json.h>
#include <parlavista/language.h>
#include <parlavista/phrases.h>

#include <memory>
#include <optional>
#include <string>

namespace parlavista::cli {

void registerPhrasesCommands(CLI::App& app) {
  struct Options {
    std::optional<std::string> text;
    std::string target;
  };
  auto options = std::make_shared<Options>();

  CLI::App* phrases =
      app.add_subcommand("phrases",
                         "Render the chat phrases of a line (achievements, group finder, trade, dungeons...) in the "
                         "target language; prints the rewritten line");
  phrases->add_option("--target", options->target, "Target language: fr, en, es or pt")
      ->required()
      ->check(targetLanguage());
  phrases->add_option("text", options->text, "Chat line (default: one line per input line on stdin)");
  phrases->callback([options] {
    const LanguageCode target = *parseLanguageCode(options->target);
    forEachInput(options->text,
                 [target](const std::string& line) { return jsonString(renderPhrasePatterns(line, target)); });
  });
}

}  // namespace parlavista::cli

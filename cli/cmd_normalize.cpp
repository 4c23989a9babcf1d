// normalize / detect: chat normalization and source-language detection
// (normalizeChat, detectSourceLanguage).
#include "cli_io.h"
#include "function_command.h"

namespace parlavista::cli {

void registerNormalizeCommands(CLI::App& app, CommandTable& table) {
  FunctionCommand& normalize = table.add(app, "normalize",
                                         "Rewrite a chat line into the standard written form of its language; prints "
                                         "{\"normalized\":...,\"detectedLanguage\":...}",
                                         "normalizeChat");
  // The last argument of option is the value sent when the flag is absent, so the function is
  // always given a language; default_str only sets what the help text shows.
  normalize.option("--lang", "language", "Source language: fr, en, es, pt or auto", "auto")
      ->check(sourceLanguage())
      ->default_str("auto");
  normalize.input("text", "text", "Chat line (default: one line per input line on stdin)");

  // With no options declared, the fixed parameters are an empty object and the line of text is all
  // that varies between calls.
  table
      .add(app, "detect", "Guess the language of a chat line; prints \"fr\", \"en\", \"es\" or \"pt\"",
           "detectSourceLanguage")
      .input("text", "text", "Chat line (default: one line per input line on stdin)");
}

}  // namespace parlavista::cli

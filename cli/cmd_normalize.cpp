// normalize / detect: chat normalization and source-language detection.
#include "cli_io.h"

#include <parlavista/engine_json.h>
#include <parlavista/language.h>
#include <parlavista/normalize.h>

#include <memory>
#include <optional>
#include <string>

namespace parlavista::cli {

void registerNormalizeCommands(CLI::App& app) {
  struct Options {
    std::optional<std::string> text;
    std::string language = "auto";
  };
  auto options = std::make_shared<Options>();

  CLI::App* normalize = app.add_subcommand("normalize",
                                           "Rewrite a chat line into the standard written form of its language; prints "
                                           "{\"normalized\":...,\"detectedLanguage\":...}");
  normalize->add_option("--lang", options->language, "Source language: fr, en, es, pt or auto")
      ->check(sourceLanguage())
      ->capture_default_str();
  normalize->add_option("text", options->text, "Chat line (default: one line per input line on stdin)");
  normalize->callback([options] {
    forEachInput(options->text, [&](const std::string& line) {
      return toJson(normalizeChat(line, sourceLanguageOf(options->language)));
    });
  });

  auto detectText = std::make_shared<std::optional<std::string>>();
  CLI::App* detect =
      app.add_subcommand("detect", "Guess the language of a chat line; prints \"fr\", \"en\", \"es\" or \"pt\"");
  detect->add_option("text", *detectText, "Chat line (default: one line per input line on stdin)");
  detect->callback([detectText] {
    forEachInput(*detectText, [](const std::string& line) { return toJson(detectSourceLanguage(line)); });
  });
}

}  // namespace parlavista::cli

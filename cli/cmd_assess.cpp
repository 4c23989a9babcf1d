// assess: the intelligibility heuristics on chat lines, with the game lexicon
// as known vocabulary.
#include "cli_io.h"

#include <parlavista/intelligibility.h>
#include <parlavista/lexicon.h>

#include <memory>
#include <optional>
#include <string>

namespace parlavista::cli {

void registerAssessCommands(CLI::App& app, ServicesCommand& command) {
  struct Options {
    std::optional<std::string> text;
    std::string from = "auto";
    std::string to;
    std::optional<std::string> machineResult;
    std::string assets;
  };
  auto options = std::make_shared<Options>();

  CLI::App* assess =
      app.add_subcommand("assess",
                         "Judge whether a chat line is too broken for machine translation; prints "
                         "{\"isIncomprehensible\":...,\"score\":...,\"reasons\":[...],\"unknownTokens\":[...],"
                         "\"detectedLanguage\":...}");
  assess->add_option("--from", options->from, "Source language: auto, fr, en, es or pt")
      ->capture_default_str()
      ->check(sourceLanguage());
  assess->add_option("--to", options->to, "Target language: fr, en, es or pt")->required()->check(targetLanguage());
  assess->add_option("--mt", options->machineResult,
                     "The machine translation of the line, to spot words it left untranslated");
  assess->add_option("--assets", options->assets, kAssetsOptionHelp);
  assess->add_option("text", options->text, "Chat line (default: one line per input line on stdin)");
  assess->callback([options, &command] {
    command.options.datasets =
        std::make_shared<FolderDatasetSource>(options->assets.empty() ? defaultAssetsDir() : options->assets);
    command.action = [options](Services& services) {
      const std::shared_ptr<const Lexicon> lexicon = services.lexicon();
      const SourceLanguage source = sourceLanguageOf(options->from);
      const LanguageCode target = targetLanguageOf(options->to);
      forEachInput(options->text, [&](const std::string& line) {
        return toJson(assessIntelligibility(services, line, source, lexicon->entries, options->machineResult, target));
      });
    };
  });
}

}  // namespace parlavista::cli

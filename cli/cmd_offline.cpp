// offline: the offline rule translator, as the translator panel runs it on
// every submission before the online translation.
#include "cli_io.h"

#include <parlavista/json.h>
#include <parlavista/language.h>
#include <parlavista/lexicon.h>
#include <parlavista/offline.h>

#include <memory>
#include <optional>
#include <string>

namespace parlavista::cli {

void registerOfflineCommands(CLI::App& app, ServicesCommand& command) {
  struct Options {
    std::optional<std::string> text;
    std::string from = "auto";
    std::string to;
    std::string assets;
  };
  auto options = std::make_shared<Options>();

  CLI::App* offline =
      app.add_subcommand("offline",
                         "Translate a chat line at once, without network, with the rule tables and the game lexicon; "
                         "prints the translation as a JSON string");
  offline->add_option("--from", options->from, "Source language: auto, fr, en, es or pt")
      ->check(sourceLanguage())
      ->capture_default_str();
  offline->add_option("--to", options->to, "Target language: fr, en, es or pt")->required()->check(targetLanguage());
  offline->add_option("--assets", options->assets, kAssetsOptionHelp);
  offline->add_option("text", options->text, "Chat line (default: one line per input line on stdin)");
  offline->callback([options, &command] {
    command.options.datasets =
        std::make_shared<FolderDatasetSource>(options->assets.empty() ? defaultAssetsDir() : options->assets);
    command.action = [options](Services& services) {
      // The panel hands over the loaded lexicon, as the bridge does.
      const std::shared_ptr<const EntryList> entries = services.lexicon()->entries;
      const SourceLanguage source = sourceLanguageOf(options->from);
      const LanguageCode target = targetLanguageOf(options->to);
      forEachInput(options->text, [&](const std::string& line) {
        return jsonString(translateOffline(services, line, entries, source, target));
      });
    };
  });
}

}  // namespace parlavista::cli

// translate: chat lines through the translation pipeline, with the lexicon
// loaded and published as the overlay does, and one result cache for all the
// inputs.
#include "cli_io.h"

#include <parlavista/json.h>
#include <parlavista/language.h>
#include <parlavista/pipeline.h>

#include <future>
#include <memory>
#include <optional>
#include <string>

namespace parlavista::cli {

void registerTranslateCommands(CLI::App& app, ServicesCommand& command) {
  struct Options {
    std::optional<std::string> text;
    std::string from = "auto";
    std::string to;
    bool noLexicon = false;
    std::string assets;
    std::string endpoint;
    bool verbose = false;
  };
  auto options = std::make_shared<Options>();

  CLI::App* translate =
      app.add_subcommand("translate",
                         "Translate chat lines with the game's vocabulary protected and rendered in the target "
                         "language; prints one JSON value per input: the translation, or null when the "
                         "machine translation failed");
  translate->add_option("--from", options->from, "Source language: auto, fr, en, es or pt")
      ->capture_default_str()
      ->check(sourceLanguage());
  translate->add_option("--to", options->to, "Target language: fr, en, es or pt")->required()->check(targetLanguage());
  translate->add_flag("--no-lexicon", options->noLexicon,
                      "Send the message to the endpoint as it is (no protection, normalization or correction)");
  translate->add_option("--assets", options->assets, kAssetsOptionHelp);
  translate->add_option("--endpoint", options->endpoint,
                        std::string("Endpoint address (default: $") + kMtEndpointEnvVar + ", else " +
                            std::string(kDefaultMtEndpoint) + ")");
  translate->add_flag("--verbose", options->verbose, kVerboseOptionHelp);
  translate->add_option("text", options->text, "Chat line (default: one line per input line on stdin)");
  translate->callback([options, &command] {
    command.options.datasets =
        std::make_shared<FolderDatasetSource>(options->assets.empty() ? defaultAssetsDir() : options->assets);
    if (!options->endpoint.empty()) command.options.mt.endpoint = options->endpoint;
    command.action = [options](Services& services) {
      // Every line goes to the endpoint: the network library loads meanwhile.
      services.mtClient().loadNetworkLibraryInBackground();
      // The lexicon is loaded (and its entries published) before the first
      // line, as the overlay does at start.
      const std::shared_ptr<const EntryList> entries = services.lexicon()->entries;
      const SourceLanguage source = sourceLanguageOf(options->from);
      const LanguageCode target = targetLanguageOf(options->to);
      const ChatLineOptions lineOptions{.useLexicon = !options->noLexicon};
      forEachInput(options->text, [&](const std::string& line) {
        // The callback form, for the reason of a null.
        std::promise<ChatLineOutcome> outcome;
        translateChatLine(services, line, entries, source, target, lineOptions,
                          [&outcome](ChatLineOutcome out) { outcome.set_value(std::move(out)); });
        const ChatLineOutcome result = outcome.get_future().get();
        if (result.failure && options->verbose) reportMtFailure(*result.failure);
        return result.text ? jsonString(*result.text) : std::string("null");
      });
    };
  });
}

}  // namespace parlavista::cli

// mt: one machine-translation request per input, through the services' result
// cache as the bridge sends it (no lexicon protection). Handy for checking the
// network path.
#include "cli_io.h"

#include <parlavista/engine_json.h>
#include <parlavista/language.h>
#include <parlavista/mt_cache.h>
#include <parlavista/mt_client.h>
#include <parlavista/text.h>

#include <future>
#include <memory>
#include <optional>
#include <string>

namespace parlavista::cli {

void registerMtCommands(CLI::App& app, ServicesCommand& command) {
  struct Options {
    std::optional<std::string> text;
    std::string from = "auto";
    std::string to;
    std::string endpoint;
    bool verbose = false;
  };
  auto options = std::make_shared<Options>();

  CLI::App* mt = app.add_subcommand(
      "mt",
      "Send a text to the machine-translation endpoint; prints {\"text\":...,\"effectiveTarget\":...} "
      "or null when the request fails");
  mt->add_option("--from", options->from, "Source language: auto, fr, en, es or pt")
      ->capture_default_str()
      ->check(sourceLanguage());
  mt->add_option("--to", options->to, "Target language: fr, en, es or pt")->required()->check(targetLanguage());
  mt->add_option("--endpoint", options->endpoint,
                 std::string("Endpoint address (default: $") + kMtEndpointEnvVar + ", else " +
                     std::string(kDefaultMtEndpoint) + ")");
  mt->add_flag("--verbose", options->verbose, kVerboseOptionHelp);
  mt->add_option("text", options->text, "Text to translate (default: one text per input line on stdin)");
  mt->callback([options, &command] {
    if (!options->endpoint.empty()) command.options.mt.endpoint = options->endpoint;
    command.action = [options](Services& services) {
      const SourceLanguage source = sourceLanguageOf(options->from);
      const LanguageCode target = targetLanguageOf(options->to);
      forEachInput(options->text, [&](const std::string& input) {
        // Bytes that are not UTF-8 become U+FFFD, as in the other subcommands,
        // so one bad line does not stop the batch.
        const std::string text = isValidUtf8(input) ? input : toUtf8(toUtf16(input));
        const MtOutcome result =
            services
                .requestCachedMachineTranslation(mtCacheKeyWithoutLexicon(source, target, text), text, source, target)
                .get();
        if (!result && options->verbose) reportMtFailure(result.failure());
        return toJson(result);
      });
    };
  });
}

}  // namespace parlavista::cli

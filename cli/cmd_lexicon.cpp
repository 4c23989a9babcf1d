// lexicon: the game lexicon's load, counts and search, as the lexicon browser
// sees them (the bridge's loadLexicon, lexiconCounts and lexiconSearch).
#include "cli_io.h"

#include <parlavista/lexicon.h>
#include <parlavista/lexicon_json.h>
#include <parlavista/lexicon_search.h>

#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace parlavista::cli {

namespace {

struct LexiconOptions {
  std::string assets;
  std::string language = "fr";
};

void addCommonOptions(CLI::App* command, LexiconOptions& options) {
  command->add_option("--assets", options.assets, kAssetsOptionHelp);
  command->add_option("--lang", options.language, "Language of the category labels: fr, en, es or pt")
      ->check(targetLanguage());
}

// The lexicon is read from the chosen folder.
void useAssets(ServicesCommand& command, const LexiconOptions& options) {
  command.options.datasets =
      std::make_shared<FolderDatasetSource>(options.assets.empty() ? defaultAssetsDir() : options.assets);
}

}  // namespace

void registerLexiconCommands(CLI::App& app, ServicesCommand& command) {
  CLI::App* lexicon = app.add_subcommand("lexicon", "The game lexicon: load, counts and search");
  lexicon->require_subcommand(1);

  // Each subcommand prints exactly what its bridge function returns.
  auto loadOptions = std::make_shared<LexiconOptions>();
  CLI::App* load = lexicon->add_subcommand(
      "load",
      "Load the lexicon (as the bridge's loadLexicon): prints the number of entries, where they came from, "
      "the fallback warning and the count per source, as one JSON line");
  load->add_option("--assets", loadOptions->assets, kAssetsOptionHelp);
  load->callback([loadOptions, &command] {
    useAssets(command, *loadOptions);
    command.action = [](Services& services) { std::cout << lexiconLoadJson(*services.lexicon()) << '\n'; };
  });

  auto countsOptions = std::make_shared<LexiconOptions>();
  CLI::App* counts = lexicon->add_subcommand(
      "counts", "Count the entries per category, in display order (as the bridge's lexiconCounts), as one JSON line");
  addCommonOptions(counts, *countsOptions);
  counts->callback([countsOptions, &command] {
    useAssets(command, *countsOptions);
    command.action = [countsOptions](Services& services) {
      std::cout << lexiconCountsJson(*services.lexiconSearchIndex(), countsOptions->language) << '\n';
    };
  });

  struct SearchOptions : LexiconOptions {
    std::optional<std::string> query;
    std::string category = "all";
    std::string target = "en";
    std::size_t limit = kLexiconShownResults;
  };
  auto searchOptions = std::make_shared<SearchOptions>();
  CLI::App* search = lexicon->add_subcommand(
      "search",
      "Search the lexicon as the lexicon browser does (lower-cased, trimmed substring of the French, English, "
      "Spanish and Portuguese forms, French aliases and note, then the entries found only without accents); "
      "prints one JSON line per query");
  addCommonOptions(search, *searchOptions);
  search->add_option("query", searchOptions->query, "Query (default: one query per line on stdin)");
  search->add_option("--category", searchOptions->category, "\"all\" or a category id");
  search->add_option("--target", searchOptions->target, "Language of the displayed value: fr, en, es or pt")
      ->check(targetLanguage());
  search->add_option("--limit", searchOptions->limit, "Number of results shown (the total counts them all)")
      ->check(CLI::NonNegativeNumber);
  search->callback([searchOptions, &command] {
    useAssets(command, *searchOptions);
    command.action = [searchOptions](Services& services) {
      const LexiconSearchIndex& index = *services.lexiconSearchIndex();
      const SearchOptions& o = *searchOptions;
      forEachInput(o.query, [&](const std::string& query) {
        return lexiconSearchJson(index, index.search(query, o.category, o.limit, LexiconMatching::AlsoFolded), o.target,
                                 o.language);
      });
    };
  });
}

}  // namespace parlavista::cli

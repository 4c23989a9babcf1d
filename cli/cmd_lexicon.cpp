// lexicon: the game lexicon's counts and its search, as the lexicon browser
// sees them.
#include "cli_io.h"

#include <parlavista/categories.h>
#include <parlavista/json.h>
#include <parlavista/lexicon.h>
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

std::string_view originName(LexiconOrigin origin) {
  switch (origin) {
    case LexiconOrigin::Datasets: return "datasets";
    case LexiconOrigin::BuiltinFallback: return "builtin-fallback";
    case LexiconOrigin::Merged: return "merged";
  }
  return "merged";
}

std::string statsJson(const Lexicon& lexicon, const LexiconSearchIndex& index, std::string_view language) {
  std::string out = "{\"total\":" + std::to_string(index.size());
  out += ",\"origin\":";
  appendJsonString(out, originName(lexicon.origin));
  out += ",\"sources\":{\"community\":" + std::to_string(lexicon.composition.primary) +
         ",\"builtin\":" + std::to_string(lexicon.composition.builtin) +
         ",\"official\":" + std::to_string(lexicon.composition.supplementary) + "}";
  out += ",\"categories\":[";
  bool first = true;
  for (const CategoryCount& count : index.categoryCounts()) {
    if (!first) out += ',';
    first = false;
    out += "{\"id\":";
    appendJsonString(out, count.id);
    out += ",\"label\":";
    appendJsonString(out, categoryLabel(count.id, language));
    out += ",\"count\":" + std::to_string(count.count) + "}";
  }
  out += "]}";
  return out;
}

std::string searchJson(const LexiconSearchIndex& index, const std::string& query, const std::string& category,
                       const std::string& target, std::size_t limit, std::string_view language) {
  const LexiconSearchResult result = index.search(query, category, limit);
  std::string out = "{\"query\":";
  appendJsonString(out, query);
  out += ",\"total\":" + std::to_string(result.total) + ",\"shown\":" + std::to_string(result.shown.size());
  out += ",\"results\":[";
  for (std::size_t n = 0; n < result.shown.size(); ++n) {
    const LexiconEntry& entry = index.entries()[result.shown[n]];
    if (n) out += ',';
    out += "{\"fr\":";
    appendJsonString(out, entry.fr);
    out += ",\"value\":";
    appendJsonString(out, renderingIn(entry, target));
    out += ",\"category\":";
    appendJsonString(out, categoryLabel(entry.category, language));
    out += ",\"aliases\":[";
    bool firstAlias = true;
    for (std::string_view alias : entry.aliases()) {
      if (!firstAlias) out += ',';
      firstAlias = false;
      appendJsonString(out, alias);
    }
    out += "]}";
  }
  out += "]}";
  return out;
}

}  // namespace

void registerLexiconCommands(CLI::App& app, ServicesCommand& command) {
  CLI::App* lexicon = app.add_subcommand("lexicon", "The game lexicon: counts and search");
  lexicon->require_subcommand(1);

  auto statsOptions = std::make_shared<LexiconOptions>();
  CLI::App* stats = lexicon->add_subcommand(
      "stats", "Print the number of entries, per category (in display order) and per source, as one JSON line");
  addCommonOptions(stats, *statsOptions);
  stats->callback([statsOptions, &command] {
    useAssets(command, *statsOptions);
    command.action = [statsOptions](Services& services) {
      const auto lexicon = services.lexicon();
      std::cout << statsJson(*lexicon, *services.lexiconSearchIndex(), statsOptions->language) << '\n';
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
      "Spanish and Portuguese forms, French aliases and note); prints one JSON line per query");
  addCommonOptions(search, *searchOptions);
  search->add_option("query", searchOptions->query, "Query (default: one query per line on stdin)");
  search->add_option("--category", searchOptions->category, "\"all\" or a category id");
  search->add_option("--target", searchOptions->target, "Language of the displayed value: en, es or pt")
      ->check(CLI::IsMember({"en", "es", "pt"}));
  search->add_option("--limit", searchOptions->limit, "Number of results shown (the total counts them all)")
      ->check(CLI::NonNegativeNumber);
  search->callback([searchOptions, &command] {
    useAssets(command, *searchOptions);
    command.action = [searchOptions](Services& services) {
      const LexiconSearchIndex& index = *services.lexiconSearchIndex();
      const SearchOptions& o = *searchOptions;
      forEachInput(o.query, [&](const std::string& query) {
        return searchJson(index, query, o.category, o.target, o.limit, o.language);
      });
    };
  });
}

}  // namespace parlavista::cli

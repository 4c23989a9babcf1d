// lexicon: the game lexicon's load, counts and search, as the lexicon browser
// sees them (loadLexicon, lexiconCounts and lexiconSearch).
#include "cli_io.h"
#include "function_command.h"

#include <parlavista/lexicon_search.h>

namespace parlavista::cli {

namespace {

// The fallback "fr" is sent even when the flag is absent; the check applies to a value typed on
// the command line.
void languageOption(FunctionCommand& command) {
  command.option("--lang", "language", "Language of the category labels: fr, en, es or pt", "fr")
      ->check(targetLanguage());
}

}  // namespace

void registerLexiconCommands(CLI::App& app, CommandTable& table) {
  CLI::App* lexicon = app.add_subcommand("lexicon", "The game lexicon: load, counts and search");
  // A bare "lexicon" is refused while parsing. Only the three commands below record themselves as
  // chosen, so without this rule nothing would be selected to run.
  lexicon->require_subcommand(1);

  // No input is declared here, so this command makes a single call and never reads standard input.
  table
      .add(*lexicon, "load",
           "Load the lexicon (as the bridge's loadLexicon): prints the number of entries, where they came from, "
           "the fallback warning and the count per source, as one JSON line",
           "loadLexicon")
      .assets();

  FunctionCommand& counts =
      table.add(*lexicon, "counts",
                "Count the entries per category, in display order (as the bridge's lexiconCounts), as one JSON line",
                "lexiconCounts");
  languageOption(counts.assets());

  FunctionCommand& search =
      table.add(*lexicon, "search",
                "Search the lexicon as the lexicon browser does (lower-cased, trimmed substring of the French, "
                "English, Spanish and Portuguese forms, French aliases and note, then the entries found only "
                "without accents); prints one JSON line per query",
                "lexiconSearch");
  // Parameters are sent in the order they are declared, here language, category, target and limit;
  // the query is passed separately with each call.
  languageOption(search.assets());
  search.input("query", "query", "Query (default: one query per line on stdin)");
  search.option("--category", "category", "\"all\" or a category id", "all");
  search.option("--target", "target", "Language of the displayed value: fr, en, es or pt", "en")
      ->check(targetLanguage());
  // The check refuses a negative number before it could reach the unsigned count; 0 is accepted
  // and sent as it is.
  search.count("--limit", "limit", "Number of results shown (the total counts them all)", kLexiconShownResults)
      ->check(CLI::NonNegativeNumber);
}

}  // namespace parlavista::cli

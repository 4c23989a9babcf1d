// parlavista-cli: runs the translation engine from the command line.
#include "cli_io.h"
#include "process_heap.h"

#include <iostream>

namespace parlavista::cli {
// Each engine area registers its subcommands here (one function per cmd_*.cpp).
void registerNormalizeCommands(CLI::App& app);
void registerPhrasesCommands(CLI::App& app);
void registerMtCommands(CLI::App& app, ServicesCommand& command);
void registerLexiconCommands(CLI::App& app, ServicesCommand& command);
void registerTranslateCommands(CLI::App& app, ServicesCommand& command);
void registerAssessCommands(CLI::App& app, ServicesCommand& command);
void registerOfflineCommands(CLI::App& app, ServicesCommand& command);
#ifdef PARLAVISTA_WITH_SERVE
void registerServeCommands(CLI::App& app, ServicesCommand& command);
#endif
}  // namespace parlavista::cli

int main(int argc, char** argv) {
  // The standard streams keep buffers of their own rather than writing
  // through the C library's: input lines can then be counted as buffered
  // (see forEachInput) and output leaves in blocks.
  std::ios::sync_with_stdio(false);
  // A command's working set (lexicon, term index, tables) is about 25 MiB.
  parlavista::cli::reserveLargePageHeap(std::size_t{28} << 20);
  CLI::App app{
      "Parlavista: chat translation for Dofus players, from the command line.\n"
      "Engine subcommands take the text as an argument or one input per line on standard input,\n"
      "and print one JSON-encoded result per input.",
      "parlavista-cli"};
  app.set_version_flag("--version", std::string("parlavista-cli ") + PARLAVISTA_VERSION);
  app.require_subcommand(0, 1);
  parlavista::cli::registerNormalizeCommands(app);
  parlavista::cli::registerPhrasesCommands(app);
  parlavista::cli::ServicesCommand servicesCommand;
  parlavista::cli::registerMtCommands(app, servicesCommand);
  parlavista::cli::registerLexiconCommands(app, servicesCommand);
  parlavista::cli::registerTranslateCommands(app, servicesCommand);
  parlavista::cli::registerAssessCommands(app, servicesCommand);
  parlavista::cli::registerOfflineCommands(app, servicesCommand);
#ifdef PARLAVISTA_WITH_SERVE
  parlavista::cli::registerServeCommands(app, servicesCommand);
#endif

  try {
    app.parse(argc, argv);
    if (servicesCommand.action) {
      parlavista::Services services(std::move(servicesCommand.options));
      servicesCommand.action(services);
    }
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  } catch (const std::exception& e) {
    std::cerr << "parlavista-cli: " << e.what() << '\n';
    return 1;
  }
  if (app.get_subcommands().empty()) {
    std::cout << app.help();
  }
  return 0;
}

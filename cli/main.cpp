// parlavista-cli: runs the translation engine from the command line.
#include "arguments.h"
#include "function_command.h"
#include "process_heap.h"

#include <functional>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace parlavista::cli {
// Each engine area maps its subcommands onto the function table here (one
// function per cmd_*.cpp).
void registerNormalizeCommands(CLI::App& app, CommandTable& table);
void registerPhrasesCommands(CLI::App& app, CommandTable& table);
void registerMtCommands(CLI::App& app, CommandTable& table);
void registerLexiconCommands(CLI::App& app, CommandTable& table);
void registerTranslateCommands(CLI::App& app, CommandTable& table);
void registerAssessCommands(CLI::App& app, CommandTable& table);
void registerOfflineCommands(CLI::App& app, CommandTable& table);
#ifdef PARLAVISTA_WITH_SERVE
// serve runs its own loop rather than a function of the table: it sets `action`.
void registerServeCommands(CLI::App& app, std::function<void()>& action);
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
  parlavista::cli::CommandTable table;
  parlavista::cli::registerNormalizeCommands(app, table);
  parlavista::cli::registerPhrasesCommands(app, table);
  parlavista::cli::registerMtCommands(app, table);
  parlavista::cli::registerLexiconCommands(app, table);
  parlavista::cli::registerTranslateCommands(app, table);
  parlavista::cli::registerAssessCommands(app, table);
  parlavista::cli::registerOfflineCommands(app, table);
#ifdef PARLAVISTA_WITH_SERVE
  std::function<void()> serveAction;
  parlavista::cli::registerServeCommands(app, serveAction);
#endif

  try {
    std::vector<std::string> arguments = parlavista::cli::utf8Arguments(argc, argv);
    std::vector<char*> pointers;
    for (std::string& argument : arguments) pointers.push_back(argument.data());
    app.parse(static_cast<int>(pointers.size()), pointers.data());
    if (const parlavista::cli::FunctionCommand* command = table.chosen()) {
      // The services and the function table are built once the command line
      // is read, from the chosen subcommand's flags.
      parlavista::Services services(command->servicesOptions());
      parlavista::EngineRegistry registry;
      // The table logs "<function>: mt: <reason>" for a null translation;
      // --verbose writes "mt: <reason>" on standard error.
      const bool verbose = command->verboseSet();
      parlavista::registerEngineFunctions(registry, services, [verbose](std::string_view line) {
        if (!verbose) return;
        const std::size_t colon = line.find(": ");
        std::cerr << (colon == std::string_view::npos ? line : line.substr(colon + 2)) << '\n';
      });
      command->run(registry, services);
    }
#ifdef PARLAVISTA_WITH_SERVE
    if (serveAction) serveAction();
#endif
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

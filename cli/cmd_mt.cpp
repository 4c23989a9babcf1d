// mt: one machine-translation request per input, through the services' result
// cache as the bridge sends it, without lexicon protection
// (requestMachineTranslation). Handy for checking the network path.
#include "function_command.h"

namespace parlavista::cli {

void registerMtCommands(CLI::App& app, CommandTable& table) {
  table
      .add(app, "mt",
           "Send a text to the machine-translation endpoint; prints {\"text\":...,\"effectiveTarget\":...} "
           "or null when the request fails",
           "requestMachineTranslation")
      .from()
      .to()
      .endpoint()
      .verbose()
      .input("text", "text", "Text to translate (default: one text per input line on stdin)")
      .repairInput();
}

}  // namespace parlavista::cli

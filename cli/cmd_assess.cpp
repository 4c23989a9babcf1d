// assess: the intelligibility heuristics on chat lines, with the game lexicon
// as known vocabulary (assessIntelligibility).
#include "function_command.h"

namespace parlavista::cli {

void registerAssessCommands(CLI::App& app, CommandTable& table) {
  FunctionCommand& assess =
      table.add(app, "assess",
                "Judge whether a chat line is too broken for machine translation; prints "
                "{\"isIncomprehensible\":...,\"score\":...,\"reasons\":[...],\"unknownTokens\":[...],"
                "\"detectedLanguage\":...}",
                "assessIntelligibility");
  assess.from().to();
  assess.option("--mt", "machineResult", "The machine translation of the line, to spot words it left untranslated");
  assess.assets().input("text", "text", "Chat line (default: one line per input line on stdin)");
}

}  // namespace parlavista::cli

// A subcommand as a mapping onto one function of the table: each of its flags
// sets one of the function's parameters, and the input (the positional
// argument, or each line of standard input) sets one more. What the function
// returns is printed as it is, one line per input, so every subcommand prints
// exactly what the page gets for the same call.
#pragma once

#include <CLI/CLI.hpp>

#include <parlavista/engine_functions.h>
#include <parlavista/services.h>

#include <cstddef>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace parlavista::cli {

class FunctionCommand {
 public:
  FunctionCommand(CLI::App* app, std::string function) : app_(app), function_(std::move(function)) {}

  // The options shared by the subcommands, each declared here once.
  // --from: the source language (auto, fr, en, es or pt; default auto), as `source`.
  FunctionCommand& from();
  // --to: the target language (fr, en, es or pt; required), as `target`.
  FunctionCommand& to();
  // --assets DIR: where the lexicon is read from; the lexicon is loaded before the first input.
  FunctionCommand& assets();
  // --endpoint URL: the machine-translation endpoint.
  FunctionCommand& endpoint();
  // --verbose: each machine translation that gives null says why on standard error.
  FunctionCommand& verbose();

  // A text option setting `parameter`; sent only when given, unless it has a
  // fallback, which is sent when not given.
  CLI::Option* option(const char* flag, const char* parameter, const std::string& help,
                      std::optional<std::string> fallback = std::nullopt);
  // A whole number option (UINT) setting `parameter`, `fallback` when not given.
  CLI::Option* count(const char* flag, const char* parameter, const std::string& help, std::size_t fallback);
  // A flag that sets the boolean `parameter` to false when given.
  FunctionCommand& unless(const char* flag, const char* parameter, const std::string& help);
  // The input: the positional argument `name`, or each line of standard input,
  // as `parameter`, bytes as they are. Without it the function is called once.
  FunctionCommand& input(const char* name, const char* parameter, const std::string& help);
  // Bytes of the input that are not UTF-8 become U+FFFD before the call, so
  // that one bad line gives an answer and the batch goes on.
  FunctionCommand& repairInput() {
    repairInput_ = true;
    return *this;
  }

  CLI::App* app() const { return app_; }

  // What main needs: the services' options from the flags, and whether the
  // reasons of null translations go to standard error.
  ServicesOptions servicesOptions() const;
  bool verboseSet() const { return verbose_; }
  // Calls the function once, or once per input, printing each result.
  void run(const EngineRegistry& registry, Services& services) const;

 private:
  struct Parameter {
    std::string name;
    enum Kind { Text, Count, FalseWhenSet } kind = Text;
    std::optional<std::string> text;
    std::size_t count = 0;
    bool set = false;
  };
  Parameter& parameter(const char* name, Parameter::Kind kind);
  // The parameters as a JSON object, open for the input to follow.
  std::string paramsPrefix() const;

  CLI::App* app_;
  std::string function_;
  std::list<Parameter> parameters_;  // CLI11 keeps references into them
  std::optional<std::string> input_;
  std::string inputParameter_;
  bool hasInput_ = false;
  bool repairInput_ = false;
  bool usesAssets_ = false;
  std::string assets_;
  bool usesEndpoint_ = false;
  std::string endpoint_;
  bool verbose_ = false;
};

// The subcommands, and the one parse chose.
class CommandTable {
 public:
  // A subcommand of `parent` calling `function`.
  FunctionCommand& add(CLI::App& parent, const std::string& name, const std::string& description, std::string function);
  const FunctionCommand* chosen() const { return chosen_; }

 private:
  std::vector<std::unique_ptr<FunctionCommand>> commands_;
  const FunctionCommand* chosen_ = nullptr;
};

}  // namespace parlavista::cli

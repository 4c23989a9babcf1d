// Shared plumbing of the engine subcommands.
//
// Contract of every engine subcommand: the input text is the positional
// argument or, without one, each line of standard input is one input; one
// output line is written per input, the result JSON-encoded. Errors go to
// standard error with a non-zero exit status: a bad command line is CLI11's
// ParseError, anything the layers below refuse is their Error.
#pragma once

#include <CLI/CLI.hpp>

#include <parlavista/mt_client.h>
#include <parlavista/services.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

namespace parlavista::cli {

// Calls `fn` on the positional input, or on each line of standard input, and
// prints what it returns (already JSON-encoded) on its own line.
int forEachInput(const std::optional<std::string>& positional,
                 const std::function<std::string(const std::string&)>& fn);

// Checks for language options: a target language (fr, en, es, pt), or a
// source language, which may also be "auto".
CLI::Validator targetLanguage();
CLI::Validator sourceLanguage();
// The value of an option checked by one of them.
LanguageCode targetLanguageOf(const std::string& option);
SourceLanguage sourceLanguageOf(const std::string& option);

// --verbose of the subcommands that call the machine-translation endpoint:
// each request that gives null writes "mt: <reason>" on standard error (say,
// "mt: status 503"); standard output is the same with or without it.
inline constexpr const char* kVerboseOptionHelp = "Say on standard error why a translation is null";
void reportMtFailure(const MtFailure& failure);

// Help of the --assets option of the subcommands that read the datasets.
inline constexpr const char* kAssetsOptionHelp =
    "Folder holding community-dictionary.json and dofus_official_encyclopedia.json "
    "(default: share/parlavista beside the installed bin/, else the project's assets/)";

// Adds a subcommand registered by one of the cmd_*.cpp files.
using CommandRegistrar = void (*)(CLI::App& app);

// Subcommands that need the program's services (the lexicon, the
// machine-translation client and cache) do not run while the command line is
// parsed: their parse callback fills `options` from their own options (say,
// --assets or --endpoint) and sets `action`. main then builds the one Services
// object from `options` and runs `action` with it.
struct ServicesCommand {
  ServicesOptions options;
  std::function<void(Services&)> action;
};

}  // namespace parlavista::cli

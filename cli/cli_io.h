// Shared plumbing of the engine subcommands.
//
// Contract of every engine subcommand: the input text is the positional
// argument or, without one, each line of standard input is one input; one
// output line is written per input, the result JSON-encoded. Errors go to
// standard error with a non-zero exit status: a bad command line is CLI11's
// ParseError, anything the layers below refuse is their Error.
#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <optional>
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

}  // namespace parlavista::cli

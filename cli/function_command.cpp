/*
 * Turns a subcommand's declaration into calls of one engine function. The declaring methods bind
 * CLI11 options to members, which are filled only when the command line is parsed; parsing also
 * makes the table remember which command was named. Running that command then builds the fixed
 * parameters once, as an unclosed JSON object, and makes one call per input, or a single call when
 * no input was declared.
 */
#include "function_command.h"

#include "cli_io.h"

#include <parlavista/json.h>
#include <parlavista/lexicon_loader.h>
#include <parlavista/mt_client.h>
#include <parlavista/text.h>

#include <iostream>

namespace parlavista::cli {

FunctionCommand& FunctionCommand::from() {
  option("--from", "source", "Source language: auto, fr, en, es or pt", "auto")
      ->default_str("auto")
      ->check(sourceLanguage());
  return *this;
}

FunctionCommand& FunctionCommand::to() {
  option("--to", "target", "Target language: fr, en, es or pt")->required()->check(targetLanguage());
  return *this;
}

FunctionCommand& FunctionCommand::assets() {
  usesAssets_ = true;
  app_->add_option("--assets", assets_,
                   "Folder holding community-dictionary.json and dofus_official_encyclopedia.json "
                   "(default: share/parlavista beside the installed bin/, else the project's assets/)");
  return *this;
}

FunctionCommand& FunctionCommand::endpoint() {
  usesEndpoint_ = true;
  app_->add_option("--endpoint", endpoint_,
                   std::string("Endpoint address (default: $") + kMtEndpointEnvVar + ", else " +
                       std::string(kDefaultMtEndpoint) + ")");
  return *this;
}

FunctionCommand& FunctionCommand::verbose() {
  app_->add_flag("--verbose", verbose_, "Say on standard error why a translation is null");
  return *this;
}

// CLI11 keeps references to the fields of the returned element, so parameters_ must leave its
// elements in place as it grows.
FunctionCommand::Parameter& FunctionCommand::parameter(const char* name, Parameter::Kind kind) {
  Parameter& added = parameters_.emplace_back();
  added.name = name;
  added.kind = kind;
  return added;
}

// Without a fallback, an option that is not given stays empty and is left out of the parameters
// altogether.
CLI::Option* FunctionCommand::option(const char* flag, const char* name, const std::string& help,
                                     std::optional<std::string> fallback) {
  Parameter& p = parameter(name, Parameter::Text);
  p.text = std::move(fallback);
  return app_->add_option(flag, p.text, help);
}

CLI::Option* FunctionCommand::count(const char* flag, const char* name, const std::string& help, std::size_t fallback) {
  Parameter& p = parameter(name, Parameter::Count);
  p.count = fallback;
  return app_->add_option(flag, p.count, help);
}

// The parameter is sent as false when the flag is given and omitted otherwise; true is never sent.
FunctionCommand& FunctionCommand::unless(const char* flag, const char* name, const std::string& help) {
  Parameter& p = parameter(name, Parameter::FalseWhenSet);
  app_->add_flag(flag, p.set, help);
  return *this;
}

FunctionCommand& FunctionCommand::input(const char* name, const char* parameter, const std::string& help) {
  hasInput_ = true;
  inputParameter_ = parameter;
  app_->add_option(name, input_, help);
  return *this;
}

// Call this after parsing. An endpoint left empty is not copied, so the default already in the
// options stands.
ServicesOptions FunctionCommand::servicesOptions() const {
  ServicesOptions options;
  if (usesAssets_)
    options.datasets = std::make_shared<FolderDatasetSource>(assets_.empty() ? defaultAssetsDir() : assets_);
  if (!endpoint_.empty()) options.mt.endpoint = endpoint_;
  return options;
}

// The closing brace is left to the caller. For example, translate with --to en --no-lexicon gives
// {"source":"auto","target":"en","useLexicon":false here.
std::string FunctionCommand::paramsPrefix() const {
  std::string out = "{";
  for (const Parameter& p : parameters_) {
    std::string value;
    switch (p.kind) {
      case Parameter::Text:
        // This continues the loop over the parameters, skipping the comma and the name as well as
        // the value.
        if (!p.text) continue;
        value = jsonString(*p.text);
        break;
      case Parameter::Count: value = std::to_string(p.count); break;
      case Parameter::FalseWhenSet:
        if (!p.set) continue;
        value = "false";
        break;
    }
    // A length of 1 means only the brace has been written, so the first parameter sent gets no
    // comma even if earlier ones were skipped.
    if (out.size() > 1) out += ',';
    out += jsonString(p.name) + ':' + value;
  }
  return out;
}

void FunctionCommand::run(const EngineRegistry& registry, Services& services) const {
  // A subcommand that may send every input to the endpoint has the network
  // library loaded meanwhile; one that reads the lexicon loads it (and
  // publishes its entries) before the first input, as the overlay does at
  // start.
  if (usesEndpoint_) services.mtClient().loadNetworkLibraryInBackground();
  if (usesAssets_) services.lexicon();
  const std::string prefix = paramsPrefix();
  if (!hasInput_) {
    std::cout << registry.callAndWait(function_, prefix + '}') << '\n';
    return;
  }
  const std::string params = prefix + '}';
  forEachInput(input_, [&](const std::string& line) {
    // Only a line that is not valid UTF-8 takes the round trip through UTF-16, and only for
    // commands that asked for it.
    if (repairInput_ && !isValidUtf8(line))
      return registry.callAndWait(function_, params, inputParameter_.c_str(), toUtf8(toUtf16(line)));
    return registry.callAndWait(function_, params, inputParameter_.c_str(), line);
  });
}

FunctionCommand& CommandTable::add(CLI::App& parent, const std::string& name, const std::string& description,
                                   std::string function) {
  CLI::App* app = parent.add_subcommand(name, description);
  // Each command is held by pointer so that its address stays fixed while commands_ grows; the
  // callback and the CLI11 bindings refer to it.
  FunctionCommand& command = *commands_.emplace_back(std::make_unique<FunctionCommand>(app, std::move(function)));
  app->callback([this, &command] { chosen_ = &command; });
  return command;
}

}  // namespace parlavista::cli

// The intelligibility heuristics on any line, source setting, machine result
// (or none) and target, judged against the built-in entries.
#include "fuzz_input.h"

#include <parlavista/intelligibility.h>
#include <parlavista/lexicon.h>
#include <parlavista/services.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const auto entries = std::make_shared<const parlavista::EntryList>(parlavista::buildBuiltinEntries());
  static parlavista::Services services;
  parlavista::fuzz::Input input(data, size);
  const auto source = *parlavista::parseSourceLanguage(parlavista::fuzz::kSources[input.choice(5)]);
  // "auto" in the target's place: no target given.
  const auto target = parlavista::parseLanguageCode(parlavista::fuzz::kSources[input.choice(5)]);
  const bool withResult = input.byte() & 1;
  const std::string_view text = input.field();
  const std::string_view result = input.rest();
  (void)parlavista::toJson(parlavista::assessIntelligibility(
      services, text, source, entries, withResult ? std::optional<std::string_view>(result) : std::nullopt, target));
  return 0;
}

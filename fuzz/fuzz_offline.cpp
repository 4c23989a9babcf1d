// The offline translator on any line, source setting and target, over the
// base term table followed by the built-in entries.
#include "fuzz_input.h"

#include <parlavista/lexicon.h>
#include <parlavista/offline.h>
#include <parlavista/services.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const auto entries = std::make_shared<const parlavista::EntryList>(parlavista::buildBuiltinEntries());
  static parlavista::Services services;
  parlavista::fuzz::Input input(data, size);
  const auto source = *parlavista::parseSourceLanguage(parlavista::fuzz::kSources[input.choice(5)]);
  const auto target = static_cast<parlavista::LanguageCode>(input.choice(4));
  (void)parlavista::translateOffline(services, input.rest(), entries, source, target);
  return 0;
}

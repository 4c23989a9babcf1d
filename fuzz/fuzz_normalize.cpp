// Chat normalization and language detection on any text, for every source
// setting (the first byte picks it).
#include "fuzz_input.h"

#include <parlavista/normalize.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  parlavista::fuzz::Input input(data, size);
  const auto source = *parlavista::parseSourceLanguage(parlavista::fuzz::kSources[input.choice(5)]);
  (void)parlavista::normalizeChat(input.rest(), source);
  (void)parlavista::detectSourceLanguage(input.rest());
  return 0;
}

// The chat phrase table on any text, for every target (the first byte picks
// it), rendered and protected by placeholders.
#include "fuzz_input.h"

#include <parlavista/phrases.h>
#include <parlavista/text.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  parlavista::fuzz::Input input(data, size);
  const auto target = static_cast<parlavista::LanguageCode>(input.choice(4));
  const std::u16string text = parlavista::toUtf16(input.rest());
  (void)parlavista::renderPhrasePatterns(std::u16string_view(text), target);
  int n = 0;
  (void)parlavista::applyPhrasePatterns(text, target, [&](const parlavista::PhraseMatch&) {
    return u"ZzDofus" + parlavista::toUtf16(std::to_string(n++)) + u"zZ";
  });
  return 0;
}

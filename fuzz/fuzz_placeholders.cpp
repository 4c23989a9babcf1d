// Putting protected spans back into whatever the endpoint answered: a table
// of up to 16 targets (which may hold earlier placeholders) and any answer.
#include "fuzz_input.h"

#include <parlavista/placeholders.h>
#include <parlavista/text.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  parlavista::fuzz::Input input(data, size);
  // Compiled restore patterns are kept across inputs, as the services object
  // keeps them across lines.
  static parlavista::RestorePatterns patterns;
  parlavista::PlaceholderTable table;
  const std::size_t pairs = input.choice(17);
  for (std::size_t i = 0; i < pairs; ++i) table.add(parlavista::toUtf16(input.field()));
  (void)table.restore(parlavista::toUtf16(input.rest()), patterns);
  return 0;
}

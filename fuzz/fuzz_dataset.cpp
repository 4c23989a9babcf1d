// Dataset reading and merging: any bytes as the community dictionary, and as
// the official encyclopedia after a NUL. Malformed text must end in
// LexiconError, nothing else; a dataset that reads merges without fault.
#include "fuzz_input.h"

#include <parlavista/lexicon.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  parlavista::fuzz::Input input(data, size);
  const std::string_view community = input.field();
  const std::string_view official = input.rest();
  try {
    parlavista::Dataset primary = parlavista::parseDataset(community);
    parlavista::EntryList candidates;
    try {
      candidates = parlavista::parseMergeCandidates(official);
    } catch (const parlavista::LexiconError&) {
    }
    const parlavista::Lexicon lexicon = parlavista::mergeLexicon(std::move(primary), std::move(candidates));
    for (const parlavista::LexiconEntry& entry : *lexicon.entries) (void)parlavista::renderingIn(entry, "pt");
  } catch (const parlavista::LexiconError&) {
  }
  return 0;
}

// The working entry list: the entries the lexicon steps of a translation
// search, chosen once per call.
#pragma once

#include <parlavista/lexicon.h>

#include <cstddef>
#include <memory>

namespace parlavista {

// A list with more entries than this is taken to be a loaded lexicon.
inline constexpr std::size_t kWorkingListThreshold = 500;

// `handed` (the entries given to the operation; null counts as empty) if it
// holds more than 500 entries; else `published` (the published entries of the
// loaded lexicon; may be null) if it holds more than 500; else the base term
// table followed by `handed`. Without handed entries the base term table
// itself is returned, the same list on every call.
std::shared_ptr<const EntryList> workingEntryList(const std::shared_ptr<const EntryList>& handed,
                                                  const std::shared_ptr<const EntryList>& published);

}  // namespace parlavista

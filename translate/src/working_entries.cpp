/*
 * Picks the entries to work with: a handed list above the threshold, else a published one above
 * it, else the base term table, followed by the handed entries if there are some.
 */
#include "parlavista/working_entries.h"

#include <parlavista/term_tables.h>

namespace parlavista {

std::shared_ptr<const EntryList> workingEntryList(const std::shared_ptr<const EntryList>& handed,
                                                  const std::shared_ptr<const EntryList>& published) {
  if (handed && handed->size() > kWorkingListThreshold) return handed;
  if (published && published->size() > kWorkingListThreshold) return published;
  const EntryList& base = BaseTermTable();
  // The base term table lives as long as the process: no owner to keep.
  if (!handed || handed->empty()) return std::shared_ptr<const EntryList>(std::shared_ptr<const EntryList>(), &base);
  auto list = std::make_shared<EntryList>();
  list->reserve(base.size() + handed->size());
  list->adopt(*handed);
  for (const LexiconEntry& entry : base) list->push_back(entry);
  // Handed entries come after the base ones, and this loop drops no duplicates.
  for (const LexiconEntry& entry : *handed) list->push_back(entry);
  return list;
}

}  // namespace parlavista

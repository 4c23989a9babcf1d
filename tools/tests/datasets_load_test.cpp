// Loads the shipped datasets through the lexicon loader: both must be read
// without falling back to the built-in entries, and every entry must land in
// a known category. Prints the per-category counts of the loaded lexicon.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <string>

#include "parlavista/categories.h"
#include "parlavista/lexicon.h"

namespace parlavista {
namespace {

TEST(ShippedDatasets, LoadWithoutFallback) {
  FolderDatasetSource source(defaultAssetsDir());
  std::string warnings;
  Lexicon lexicon = buildLexicon(source, [&](const std::string& w) { warnings += w; });

  ASSERT_EQ(lexicon.origin, LexiconOrigin::Datasets) << warnings;
  EXPECT_FALSE(lexicon.warning.has_value());
  EXPECT_EQ(warnings, "");
  ASSERT_TRUE(lexicon.entries);
  EXPECT_GE(lexicon.composition.primary, 400u);
  EXPECT_GT(lexicon.composition.supplementary, 4000u);
  EXPECT_EQ(lexicon.entries->size(), lexicon.composition.primary + lexicon.composition.builtin +
                                         lexicon.composition.supplementary);

  // The community dictionary's other members travel with the lexicon.
  std::vector<std::string> names;
  for (const auto& member : lexicon.members) names.push_back(member.name);
  EXPECT_EQ(names, (std::vector<std::string>{"meta", "alias_conflicts"}));

  std::map<std::string, std::size_t, std::less<>> counts;
  for (const LexiconEntry& entry : *lexicon.entries) {
    EXPECT_FALSE(entry.fr.empty());
    EXPECT_FALSE(entry.en.empty()) << entry.fr;
    ++counts[std::string(entry.category)];
  }
  for (const auto& [id, n] : counts) {
    bool known = std::any_of(CategoryTable.begin(), CategoryTable.end(),
                             [&](const Category& c) { return c.id == id; });
    EXPECT_TRUE(known) << "unknown category " << id;
  }
  std::cout << "loaded lexicon: " << lexicon.entries->size() << " entries ("
            << lexicon.composition.primary << " community, " << lexicon.composition.builtin
            << " built-in, " << lexicon.composition.supplementary << " official)\n";
  for (const Category& c : CategoryTable) {
    auto it = counts.find(std::string(c.id));
    std::cout << "  " << c.id << ": " << (it == counts.end() ? 0 : it->second) << "\n";
  }
}

}  // namespace
}  // namespace parlavista

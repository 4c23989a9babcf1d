// Lexicon categories: the 17 category ids in display order, with a label per
// interface language.
#pragma once

#include <array>
#include <string_view>

namespace parlavista {

struct CategoryLabels {
  std::string_view fr;
  std::string_view en;
  std::string_view es;
  std::string_view pt;
};

struct Category {
  std::string_view id;
  std::string_view label;  // the default (French) label
  CategoryLabels labels;
};

// In display order (the order of the browser's category buttons).
extern const std::array<Category, 17> CategoryTable;

// The label of a category id in an interface language ("fr" by default; an
// unknown language gives the French label). An id that is not in the table
// (exact, case-sensitive) is returned unchanged.
std::string_view categoryLabel(std::string_view id, std::string_view language = "fr");

}  // namespace parlavista

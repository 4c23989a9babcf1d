// Lower-casing for lexicon keys and search text.
#pragma once

#include "parlavista/text.h"

#include <string>
#include <string_view>

namespace parlavista::lexicon_detail {

// Appends the text lower-cased exactly as toLowerJs does. ASCII and Latin-1
// letters (the bulk of French, Spanish and Portuguese text) are mapped
// directly; any other character sends the whole text through toLowerJs.
inline void appendLower(std::string& out, std::string_view text) {
  const std::size_t start = out.size();
  out.resize(start + text.size());
  char* to = out.data() + start;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      to[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 0x20 : c);
      continue;
    }
    // U+0080..U+00BF have no lower-case form; U+00C0..U+00DE (but U+00D7)
    // map 0x20 further on, which keeps the lead byte C3.
    if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0xBF) {
        to[i] = static_cast<char>(c);
        to[i + 1] = static_cast<char>(c == 0xC3 && next <= 0x9E && next != 0x97 ? next + 0x20 : next);
        ++i;
        continue;
      }
    }
    out.resize(start);
    out += toLowerJs(text);
    return;
  }
}

inline std::string lower(std::string_view text) {
  std::string out;
  appendLower(out, text);
  return out;
}

}  // namespace parlavista::lexicon_detail

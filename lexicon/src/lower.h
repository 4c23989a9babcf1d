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

// Appends lower-cased UTF-8 text with the accents of Latin letters taken off
// ("jalató" -> "jalato", "ç" -> "c", "œ" -> "oe"); combining accents are
// dropped. Every other byte is copied as it is, NUL separators included.
inline void appendFolded(std::string& out, std::string_view lowered) {
  // U+00DF..U+00FF, lower-case Latin-1 letters; "" keeps the letter.
  static constexpr const char* kLatin1[] = {"",  "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e",
                                            "e", "e", "i", "i", "i", "i", "d", "n",  "o", "o", "o",
                                            "o", "o", "",  "o", "u", "u", "u", "u",  "y", "",  "y"};
  for (std::size_t i = 0; i < lowered.size(); ++i) {
    const auto c = static_cast<unsigned char>(lowered[i]);
    if (c < 0x80 || i + 1 >= lowered.size()) {
      out += static_cast<char>(c);
      continue;
    }
    const auto next = static_cast<unsigned char>(lowered[i + 1]);
    const unsigned code = ((c & 0x1Fu) << 6) | (next & 0x3Fu);
    if (c == 0xC3 && code >= 0xDF && kLatin1[code - 0xDF][0] != '\0') {
      out += kLatin1[code - 0xDF];
      ++i;
    } else if (c == 0xC5 && code == 0x153) {  // œ
      out += "oe";
      ++i;
    } else if ((c == 0xCC || c == 0xCD) && code >= 0x300 && code <= 0x36F) {  // combining accents
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
}

}  // namespace parlavista::lexicon_detail

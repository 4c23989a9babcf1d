#include <parlavista/per_thread.h>
#include <parlavista/text.h>

#include "case_mapping.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <bit>
#include <vector>

namespace parlavista {

namespace {

// A UTF-16 buffer each thread keeps from one call to the next.
struct Utf16Buffer {
  std::u16string text;
};

bool isLeadSurrogate(char32_t c) { return (c & 0xFFFFFC00) == 0xD800; }
bool isTrailSurrogate(char32_t c) { return (c & 0xFFFFFC00) == 0xDC00; }
bool isSurrogate(char32_t c) { return (c & 0xFFFFF800) == 0xD800; }
char32_t supplementary(char32_t lead, char32_t trail) { return 0x10000 + ((lead - 0xD800) << 10) + (trail - 0xDC00); }
bool isTrailByte(uint8_t b) { return (b & 0xC0) == 0x80; }

// Decodes the UTF-8 sequence at s[i..n), advancing i past it. An ill-formed
// sequence gives -1 and is skipped as its maximal part that could begin a
// well-formed one (one U+FFFD each, as the Unicode standard recommends and
// JavaScript's TextDecoder does).
int32_t nextUtf8(const uint8_t* s, int32_t& i, int32_t n) {
  const uint8_t lead = s[i++];
  if (lead < 0x80) return lead;
  int32_t trails;
  uint8_t low = 0x80, high = 0xBF;
  int32_t c;
  if (lead >= 0xC2 && lead <= 0xDF) {
    trails = 1;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trails = 2;
    c = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;        // no overlongs
    else if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trails = 3;
    c = lead & 0x07;
    if (lead == 0xF0) low = 0x90;        // no overlongs
    else if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return -1;
  }
  // The first trail byte has the lead's own range, the others 80..BF.
  if (i >= n || s[i] < low || s[i] > high) return -1;
  c = (c << 6) | (s[i++] & 0x3F);
  while (--trails > 0) {
    if (i >= n || !isTrailByte(s[i])) return -1;
    c = (c << 6) | (s[i++] & 0x3F);
  }
  return c;
}

// Appends the UTF-8 form of `c` (at most U+10FFFF, no surrogate) at `to`,
// advancing it.
void appendUtf8(char*& to, char32_t c) {
  if (c < 0x80) {
    *to++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *to++ = static_cast<char>(0xC0 | (c >> 6));
    *to++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *to++ = static_cast<char>(0xE0 | (c >> 12));
    *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *to++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *to++ = static_cast<char>(0xF0 | (c >> 18));
    *to++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *to++ = static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Copies the run of ASCII bytes at s[i..n) to `to` as UTF-16 units, lower-cased
// when `lower` is set, advancing both; stops at the first non-ASCII byte or
// where fewer than 16 bytes remain. `to` must have room for a unit per byte
// left.
template <bool lower>
inline void asciiRun(const uint8_t* s, int32_t& i, int32_t n, char16_t*& to) {
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  while (n - i >= 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const unsigned nonAscii = static_cast<unsigned>(_mm_movemask_epi8(bytes));
    if constexpr (lower) {
      const __m128i upper =
          _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('A' - 1)), _mm_cmplt_epi8(bytes, _mm_set1_epi8('Z' + 1)));
      bytes = _mm_or_si128(bytes, _mm_and_si128(upper, _mm_set1_epi8(0x20)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi8(bytes, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 8), _mm_unpackhi_epi8(bytes, zero));
    // Units past the first non-ASCII byte are written but not kept.
    const int32_t ascii = nonAscii ? std::countr_zero(nonAscii) : 16;
    to += ascii;
    i += ascii;
    if (ascii < 16) return;
  }
#else
  (void)s, (void)i, (void)n, (void)to;
#endif
}

}  // namespace

std::u16string toUtf16(std::string_view utf8) {
  std::u16string out;
  toUtf16(utf8, out);
  return out;
}

void toUtf16(std::string_view utf8, std::u16string& out) {
  // A byte gives at most one unit (a four-byte sequence gives two).
  out.resize(utf8.size());
  char16_t* to = out.data();
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  int32_t i = 0;
  const auto n = static_cast<int32_t>(utf8.size());
  while (i < n) {
    asciiRun<false>(s, i, n, to);
    if (i >= n) break;
    if (s[i] < 0x80) {
      *to++ = static_cast<char16_t>(s[i++]);
      continue;
    }
    int32_t c = nextUtf8(s, i, n);
    if (c < 0) c = 0xFFFD;
    if (c <= 0xFFFF) {
      *to++ = static_cast<char16_t>(c);
    } else {
      *to++ = static_cast<char16_t>(0xD7C0 + (c >> 10));
      *to++ = static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    }
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
}

std::string toUtf8(std::u16string_view utf16) {
  // Measured first, then written in place.
  const std::size_t n = utf16.size();
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t c = utf16[i];
    if (c < 0x80) {
      bytes += 1;
    } else if (c < 0x800) {
      bytes += 2;
    } else if (isLeadSurrogate(c) && i + 1 < n && isTrailSurrogate(utf16[i + 1])) {
      bytes += 4;
      ++i;
    } else {
      bytes += 3;  // unpaired surrogates become U+FFFD
    }
  }
  std::string out(bytes, '\0');
  char* to = out.data();
  for (std::size_t i = 0; i < n; ++i) {
    char32_t c = utf16[i];
    if (c < 0x80) {
      *to++ = static_cast<char>(c);
      continue;
    }
    if (isSurrogate(c)) {
      if (isLeadSurrogate(c) && i + 1 < n && isTrailSurrogate(utf16[i + 1])) {
        c = supplementary(c, utf16[i + 1]);
        ++i;
      } else {
        c = 0xFFFD;
      }
    }
    appendUtf8(to, c);
  }
  return out;
}

bool isValidUtf8(std::string_view utf8) {
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  int32_t i = 0;
  const auto n = static_cast<int32_t>(utf8.size());
  while (i < n)
    if (nextUtf8(s, i, n) < 0) return false;
  return true;
}

namespace {

bool isAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// The code point at text[i] (a lone surrogate stands for itself), advancing i.
char32_t nextCodePoint(std::u16string_view text, std::size_t& i) {
  const char32_t unit = text[i++];
  if (isLeadSurrogate(unit) && i < text.size() && isTrailSurrogate(text[i])) return supplementary(unit, text[i++]);
  return unit;
}

// The code point ending before text[i], moving i back to its start.
char32_t previousCodePoint(std::u16string_view text, std::size_t& i) {
  const char32_t unit = text[--i];
  if (isTrailSurrogate(unit) && i > 0 && isLeadSurrogate(text[i - 1])) return supplementary(text[--i], unit);
  return unit;
}

int32_t pageEntry(const uint16_t* index, const int32_t* pages, char32_t c) {
  return pages[(std::size_t{index[c >> 8]} << 8) | (c & 0xFF)];
}

uint8_t caseProperties(char32_t c) {
  return detail::kPropertyPages[(std::size_t{detail::kPropertyIndex[c >> 8]} << 8) | (c & 0xFF)];
}
constexpr uint8_t kCased = 1;
constexpr uint8_t kCaseIgnorable = 2;

// Whether the nearest character in one direction that is not case-ignorable
// is cased. A character both cased and case-ignorable counts as ignorable,
// as JavaScript engines decide it.
bool casedBefore(std::u16string_view text, std::size_t i) {
  while (i > 0) {
    const uint8_t properties = caseProperties(previousCodePoint(text, i));
    if (properties & kCaseIgnorable) continue;
    return properties & kCased;
  }
  return false;
}
bool casedAfter(std::u16string_view text, std::size_t i) {
  while (i < text.size()) {
    const uint8_t properties = caseProperties(nextCodePoint(text, i));
    if (properties & kCaseIgnorable) continue;
    return properties & kCased;
  }
  return false;
}

void appendCodePoint(std::u16string& out, char32_t c) {
  if (c <= 0xFFFF) {
    out.push_back(static_cast<char16_t>(c));
  } else {
    out.push_back(static_cast<char16_t>(0xD7C0 + (c >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
  }
}

// Full case mapping of `text` into `out` by one direction's tables. Lower-
// casing maps a capital sigma to the final form ς when it ends a word: a
// cased letter before it and none after it, case-ignorable characters
// (apostrophes, combining marks) skipped on both sides.
void mapCase(std::u16string_view text, std::u16string& out, const uint16_t* index, const int32_t* pages, bool lower) {
  out.clear();
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    const char32_t c = nextCodePoint(text, i);
    if (lower && c == 0x3A3) {
      out.push_back(casedBefore(text, at) && !casedAfter(text, i) ? u'\u03C2' : u'\u03C3');
      continue;
    }
    const int32_t entry = pageEntry(index, pages, c);
    if (entry >= detail::kSpecialMapping) {
      const auto k = static_cast<std::size_t>(entry - detail::kSpecialMapping);
      out.append(detail::kSpecialUnits + detail::kSpecialAt[k], detail::kSpecialUnits + detail::kSpecialAt[k + 1]);
    } else {
      appendCodePoint(out, static_cast<char32_t>(static_cast<int32_t>(c) + entry));
    }
  }
}

// Full lower-casing into `out`.
void fullLower(std::u16string_view text, std::u16string& out) {
  mapCase(text, out, detail::kLowerIndex, detail::kLowerPages, true);
}

}  // namespace

char32_t simpleLowerJs(char32_t c) {
  if (c > 0x10FFFF) return c;
  const int32_t entry = pageEntry(detail::kLowerIndex, detail::kLowerPages, c);
  if (entry < detail::kSpecialMapping) return static_cast<char32_t>(static_cast<int32_t>(c) + entry);
  // A mapping to several characters (İ to i and a combining dot) keeps its
  // first one, the character's own one-to-one lower case.
  const auto k = static_cast<std::size_t>(entry - detail::kSpecialMapping);
  std::size_t i = detail::kSpecialAt[k];
  return nextCodePoint(std::u16string_view(detail::kSpecialUnits, detail::kSpecialAt[k + 1]), i);
}

std::u16string toLowerJs(std::u16string_view text) {
  std::u16string out;
  toLowerJs(text, out);
  return out;
}

// Below U+0100 lower-casing is one unit to one unit, context-free: A-Z and
// U+00C0-U+00DE but U+00D7 move up by 0x20, everything else stays.
constexpr auto kLatin1Lower = [] {
  std::array<char16_t, 256> table{};
  for (unsigned unit = 0; unit < 256; ++unit) {
    const bool upper = (unit >= 'A' && unit <= 'Z') || (unit >= 0xC0 && unit <= 0xDE && unit != 0xD7);
    table[unit] = static_cast<char16_t>(upper ? unit + 0x20 : unit);
  }
  return table;
}();

void toLowerJs(std::u16string_view text, std::u16string& out) {
  out.resize(text.size());
  char16_t* to = out.data();
  for (const char16_t unit : text) {
    if (unit >= 0x100) {
      fullLower(text, out);
      return;
    }
    *to++ = kLatin1Lower[unit];
  }
}

void toLowerJs(std::string_view utf8, std::u16string& out) {
  // Decoded and lower-cased in one pass while every character is below
  // U+0100; otherwise decoded whole, then lower-cased through the tables.
  out.resize(utf8.size());
  char16_t* to = out.data();
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  int32_t i = 0;
  const auto n = static_cast<int32_t>(utf8.size());
  while (i < n) {
    asciiRun<true>(s, i, n, to);
    if (i >= n) break;
    if (s[i] < 0x80) {
      *to++ = kLatin1Lower[s[i++]];
      continue;
    }
    const int32_t c = nextUtf8(s, i, n);
    if (c >= 0 && c < 0x100) {
      *to++ = kLatin1Lower[static_cast<std::size_t>(c)];
      continue;
    }
    std::u16string& utf16 = perThread<Utf16Buffer>().text;
    toUtf16(utf8, utf16);
    fullLower(utf16, out);
    return;
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
}
std::u16string toUpperJs(std::u16string_view text) {
  std::u16string out;
  mapCase(text, out, detail::kUpperIndex, detail::kUpperPages, false);
  return out;
}

namespace {

// ASCII text maps letter by letter; anything else goes through the tables.
std::string changeCase(std::string_view utf8, char from, char to, std::u16string (*full)(std::u16string_view)) {
  if (!isAscii(utf8)) return toUtf8(full(toUtf16(utf8)));
  std::string out(utf8);
  for (char& c : out)
    if (c >= from && c <= from + 25) c = static_cast<char>(c - from + to);
  return out;
}

}  // namespace

std::string toLowerJs(std::string_view utf8) { return changeCase(utf8, 'A', 'a', toLowerJs); }
std::string toUpperJs(std::string_view utf8) { return changeCase(utf8, 'a', 'A', toUpperJs); }

bool isJsWhitespace(char32_t c) {
  if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D);
  if (c < 0xA0) return false;
  return c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

std::u16string_view trimJs(std::u16string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && isJsWhitespace(text[b])) ++b;
  while (e > b && isJsWhitespace(text[e - 1])) --e;
  return text.substr(b, e - b);
}

std::string trimJs(std::string_view utf8) {
  // Decode code points from both ends; every JS white-space character is in the BMP.
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  int32_t b = 0, e = static_cast<int32_t>(utf8.size());
  while (b < e) {
    int32_t next = b;
    const int32_t c = nextUtf8(s, next, e);
    if (c < 0 || !isJsWhitespace(static_cast<char32_t>(c))) break;
    b = next;
  }
  while (e > b) {
    // The character ending at e starts at the last byte before it that is
    // not a trail byte; it must decode to exactly the bytes up to e.
    int32_t prev = e - 1;
    while (prev > b && e - prev < 4 && isTrailByte(s[prev])) --prev;
    int32_t end = prev;
    const int32_t c = nextUtf8(s, end, e);
    if (c < 0 || end != e || !isJsWhitespace(static_cast<char32_t>(c))) break;
    e = prev;
  }
  return std::string(utf8.substr(static_cast<std::size_t>(b), static_cast<std::size_t>(e - b)));
}

std::size_t jsLength(std::string_view utf8) {
  std::size_t units = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) != 0x80) ++units;  // a lead byte starts a code point
    if ((c & 0xF8) == 0xF0) ++units;  // 4-byte sequences take a surrogate pair
  }
  return units;
}

std::string escapeRegExp(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    switch (c) {
      case '.':
      case '*':
      case '+':
      case '?':
      case '^':
      case '$':
      case '{':
      case '}':
      case '(':
      case ')':
      case '|':
      case '[':
      case ']':
      case '\\': out.push_back('\\'); break;
      default: break;
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace parlavista

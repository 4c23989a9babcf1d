#include <parlavista/text.h>

#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <array>
#include <bit>
#include <vector>

namespace parlavista {

namespace {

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
    UChar32 c;
    U8_NEXT(s, i, n, c);
    if (c < 0) c = 0xFFFD;
    if (c <= 0xFFFF) {
      *to++ = static_cast<char16_t>(c);
    } else {
      *to++ = static_cast<char16_t>(U16_LEAD(c));
      *to++ = static_cast<char16_t>(U16_TRAIL(c));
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
    } else if (U16_IS_LEAD(c) && i + 1 < n && U16_IS_TRAIL(utf16[i + 1])) {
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
    if (U16_IS_SURROGATE(c)) {
      if (U16_IS_LEAD(c) && i + 1 < n && U16_IS_TRAIL(utf16[i + 1])) {
        c = U16_GET_SUPPLEMENTARY(c, utf16[i + 1]);
        ++i;
      } else {
        c = 0xFFFD;
      }
    }
    int32_t len = 0;
    U8_APPEND_UNSAFE(to, len, c);
    to += len;
  }
  return out;
}

bool isValidUtf8(std::string_view utf8) {
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  int32_t i = 0;
  const auto n = static_cast<int32_t>(utf8.size());
  while (i < n) {
    UChar32 c;
    U8_NEXT(s, i, n, c);
    if (c < 0) return false;
  }
  return true;
}

namespace {

template <typename Fn>
std::u16string icuCase(std::u16string_view text, Fn fn) {
  if (text.empty()) return {};
  std::u16string out(text.size() + 8, u'\0');
  UErrorCode err = U_ZERO_ERROR;
  int32_t len =
      fn(out.data(), static_cast<int32_t>(out.size()), text.data(), static_cast<int32_t>(text.size()), "", &err);
  if (err == U_BUFFER_OVERFLOW_ERROR) {
    out.assign(static_cast<std::size_t>(len), u'\0');
    err = U_ZERO_ERROR;
    len = fn(out.data(), static_cast<int32_t>(out.size()), text.data(), static_cast<int32_t>(text.size()), "", &err);
  }
  if (U_FAILURE(err)) return std::u16string(text);
  out.resize(static_cast<std::size_t>(len));
  return out;
}

bool isAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

namespace {

// ICU's full lower-casing into `out`.
void fullLower(std::u16string_view text, std::u16string& out) {
  out.resize(text.size() + 8);
  UErrorCode err = U_ZERO_ERROR;
  int32_t len = u_strToLower(out.data(), static_cast<int32_t>(out.size()), text.data(),
                             static_cast<int32_t>(text.size()), "", &err);
  if (err == U_BUFFER_OVERFLOW_ERROR) {
    out.resize(static_cast<std::size_t>(len));
    err = U_ZERO_ERROR;
    len = u_strToLower(out.data(), static_cast<int32_t>(out.size()), text.data(), static_cast<int32_t>(text.size()), "",
                       &err);
  }
  if (U_FAILURE(err)) {
    out.assign(text);
    return;
  }
  out.resize(static_cast<std::size_t>(len));
}

}  // namespace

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
  // U+0100; otherwise decoded whole, then lower-cased by ICU.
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
    UChar32 c;
    U8_NEXT(s, i, n, c);
    if (c >= 0 && c < 0x100) {
      *to++ = kLatin1Lower[static_cast<std::size_t>(c)];
      continue;
    }
    thread_local std::u16string utf16;
    toUtf16(utf8, utf16);
    fullLower(utf16, out);
    return;
  }
  out.resize(static_cast<std::size_t>(to - out.data()));
}
std::u16string toUpperJs(std::u16string_view text) { return icuCase(text, u_strToUpper); }

namespace {

// ASCII text maps letter by letter; anything else goes through ICU.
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
    UChar32 c;
    U8_NEXT(s, next, e, c);
    if (c < 0 || !isJsWhitespace(static_cast<char32_t>(c))) break;
    b = next;
  }
  while (e > b) {
    int32_t prev = e;
    UChar32 c;
    U8_PREV(s, b, prev, c);
    if (c < 0 || !isJsWhitespace(static_cast<char32_t>(c))) break;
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

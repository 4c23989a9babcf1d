#include <parlavista/text.h>

#include <algorithm>

#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <vector>

namespace parlavista {

std::u16string toUtf16(std::string_view utf8) {
  // A byte gives at most one unit (a four-byte sequence gives two).
  std::u16string out(utf8.size(), u'\0');
  char16_t* unit = out.data();
  const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
  int32_t i = 0;
  const auto n = static_cast<int32_t>(utf8.size());
  while (i < n) {
    if (s[i] < 0x80) {
      *unit++ = static_cast<char16_t>(s[i++]);
      continue;
    }
    UChar32 c;
    U8_NEXT(s, i, n, c);
    if (c < 0) c = 0xFFFD;
    if (c <= 0xFFFF) {
      *unit++ = static_cast<char16_t>(c);
    } else {
      *unit++ = static_cast<char16_t>(U16_LEAD(c));
      *unit++ = static_cast<char16_t>(U16_TRAIL(c));
    }
  }
  out.resize(static_cast<std::size_t>(unit - out.data()));
  return out;
}

std::string toUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() + utf16.size() / 2);
  const std::size_t n = utf16.size();
  for (std::size_t i = 0; i < n; ++i) {
    char32_t c = utf16[i];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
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
    char buf[4];
    int32_t len = 0;
    U8_APPEND_UNSAFE(buf, len, c);
    out.append(buf, static_cast<std::size_t>(len));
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

std::u16string toLowerJs(std::u16string_view text) {
  // Latin-1 text (most chat lines and lexicon forms) maps unit by unit: A to Z
  // and À to Þ but × are the only units it lowers, each to the unit 0x20 above.
  // Anything else goes through ICU.
  if (std::all_of(text.begin(), text.end(), [](char16_t unit) { return unit < 0x100; })) {
    std::u16string out(text);
    for (char16_t& unit : out)
      if ((unit >= u'A' && unit <= u'Z') || (unit >= 0xC0 && unit <= 0xDE && unit != 0xD7)) unit += 0x20;
    return out;
  }
  return icuCase(text, u_strToLower);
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

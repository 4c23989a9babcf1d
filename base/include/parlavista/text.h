// Text helpers with JavaScript string semantics.
//
// The engine's public functions take and return UTF-8 (std::string). Internally,
// regular expressions work on UTF-16 code units (std::u16string), because the
// rule tables are written for JavaScript strings: lengths, `.` and character
// classes count UTF-16 units, not code points.
#pragma once

#include <string>
#include <string_view>

namespace parlavista {

// UTF-8 -> UTF-16. Invalid UTF-8 sequences become U+FFFD.
std::u16string toUtf16(std::string_view utf8);
// The same into `out` (replacing its content, keeping its storage).
void toUtf16(std::string_view utf8, std::u16string& out);
// UTF-16 -> UTF-8. Unpaired surrogates become U+FFFD.
std::string toUtf8(std::u16string_view utf16);
// True when `utf8` is well-formed UTF-8 (no overlongs, no surrogates).
bool isValidUtf8(std::string_view utf8);

// String.prototype.toLowerCase / toUpperCase: full Unicode case mapping,
// locale-independent (final sigma handled).
std::string toLowerJs(std::string_view utf8);
std::string toUpperJs(std::string_view utf8);
std::u16string toLowerJs(std::u16string_view text);
std::u16string toUpperJs(std::u16string_view text);
// A character's one-to-one lower case (Unicode's simple case mapping): its
// full lower case where that is one character, else the first character of
// it (U+0130 İ gives i).
char32_t simpleLowerJs(char32_t c);
// toLowerCase into `out` (replacing its content, keeping its storage); `text`
// must not be a view of `out`.
void toLowerJs(std::u16string_view text, std::u16string& out);
// UTF-8 -> lower-cased UTF-16, as toLowerJs(toUtf16(utf8)), into `out`.
void toLowerJs(std::string_view utf8, std::u16string& out);

// True for the characters JavaScript's trim() and \s treat as white space:
// U+0009-U+000D, U+0020, U+00A0, U+1680, U+2000-U+200A, U+2028, U+2029,
// U+202F, U+205F, U+3000, U+FEFF.
bool isJsWhitespace(char32_t c);
// String.prototype.trim.
std::string trimJs(std::string_view utf8);
std::u16string_view trimJs(std::u16string_view text);

// Length as JavaScript counts it (UTF-16 code units).
std::size_t jsLength(std::string_view utf8);

// Puts a backslash before each of . * + ? ^ $ { } ( ) | [ ] and \ so that the
// text matches itself literally inside a pattern.
std::string escapeRegExp(std::string_view text);

}  // namespace parlavista

// The pattern shape that finds a game term in chat text.
#pragma once

#include <parlavista/regex.h>

#include <string>
#include <string_view>

namespace parlavista {

// "(?:^|\b)" + escapeRegExp(term) + "(?=\s|$|[-.,?!/])", used with flags gi:
// the term at the start of the text or after a word boundary, in any letter
// case, followed by white space, the end of the text or one of - . , ? ! /.
// `\b` is ASCII-only, so a term that begins with an accented letter matches
// after a space only at the very start of the text.
std::string termBoundaryPatternSource(std::string_view term);

// The same pattern compiled with flags gi.
rx::Regex termBoundaryPattern(std::string_view term);

}  // namespace parlavista

// Chat prefixes: the part of a line copied from the game chat that is not the
// message itself. A line pasted from the chat log starts with a time, an
// optional channel and the speaker ("[14:05] (Guilde) de Kiki : "); a line
// typed for the chat may start with a slash command ("/w Kiki ", "/g ").
// The prefix is kept verbatim and only the body is translated.
#pragma once

#include <parlavista/regex.h>

#include <string>
#include <string_view>

namespace parlavista {

// A time "[h:mm]" or "[h:mm:ss]", an optional channel in parentheses, an
// optional de, à, to or from, then a speaker name (letters, digits, _ and -,
// optionally in brackets), a colon and any white space. Flag i.
const rx::Regex& chatLinePrefixPattern();

// "/w" and a name (quoted, apostrophe-quoted, star-delimited, or one run of
// non-space characters), or one of /r /c /t /i /p /g /k /a /b /s /m, in any
// case, followed by white space. Flag i.
const rx::Regex& slashCommandPattern();

struct ChatPrefixSplit {
  std::u16string prefix;  // verbatim, with its trailing white space; may be empty
  std::u16string body;    // the rest of the line, trimmed
};

// Trims the line, then splits off a time-and-speaker prefix, else a slash
// command prefix; without either the prefix is empty and the body is the
// trimmed line.
ChatPrefixSplit splitChatPrefix(std::u16string_view text);

}  // namespace parlavista

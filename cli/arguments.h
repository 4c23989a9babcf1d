// The command line's arguments as UTF-8, the encoding of every text the
// engine takes.
#pragma once

#include <string>
#include <vector>

namespace parlavista::cli {

// The program's arguments, its name first, in UTF-8. Windows hands `argv` to
// a program in the ANSI code page, which cannot hold most of what players
// write ("ça va" arrives as bytes that are not UTF-8): there the arguments
// are read once from the wide command line instead. Elsewhere they are
// `argv` as given.
std::vector<std::string> utf8Arguments(int argc, char** argv);

}  // namespace parlavista::cli

// The lines of a data file compiled into the program (rule files, phrase and
// term tables, word lists).
#pragma once

#include <functional>
#include <string_view>

namespace parlavista {

// Calls fn(line, lineNumber) for each line of a data file that is neither blank
// nor a '#' comment (line numbers count from 1; a trailing CR is dropped).
void forEachDataLine(std::string_view text, const std::function<void(std::string_view, int)>& fn);

}  // namespace parlavista

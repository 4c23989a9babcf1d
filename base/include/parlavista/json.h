// Small JSON output helpers (reading JSON goes through simdjson).
#pragma once

#include <string>
#include <string_view>

namespace parlavista {

// The text as a JSON string literal, quotes included. Control characters are
// escaped; other characters are written as UTF-8.
std::string jsonString(std::string_view utf8);
void appendJsonString(std::string& out, std::string_view utf8);

}  // namespace parlavista

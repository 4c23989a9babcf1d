// Paths to and from UTF-8 text, the encoding of every path this program
// passes around. A std::filesystem::path made from a plain std::string reads
// it in the system's narrow encoding, which on Windows is the ANSI code page,
// not UTF-8: a folder named with «é» would then not be found. These two keep
// the text UTF-8 on every system.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace parlavista {

// The path named by `utf8`. On Windows a text that is not well-formed UTF-8
// names no path: std::filesystem throws filesystem_error.
inline std::filesystem::path pathFromUtf8(std::string_view utf8) {
  return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

// The path as UTF-8 text.
inline std::string pathToUtf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace parlavista

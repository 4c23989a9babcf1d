/*
 * Converts the process's own wide command line on Windows, turning to the argv parameter only when
 * that line cannot be split, and copies argv everywhere else.
 */
#include "arguments.h"

#if defined(_WIN32)
// windows.h first: shellapi.h needs its declarations.
#include <windows.h>

#include <shellapi.h>
#endif

namespace parlavista::cli {

#if defined(_WIN32)

namespace {

std::string toUtf8(const wchar_t* wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  // Given -1 as the length, the call counts the terminating zero: 1 means an empty argument and 0
  // a failed conversion. Both become an empty string, so later arguments keep their positions.
  if (size <= 1) return {};
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), size, nullptr, nullptr);
  out.pop_back();  // the terminating zero
  return out;
}

}  // namespace

std::vector<std::string> utf8Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return {argv, argv + argc};
  std::vector<std::string> arguments;
  arguments.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) arguments.push_back(toUtf8(wide[i]));
  LocalFree(wide);
  return arguments;
}

#else

std::vector<std::string> utf8Arguments(int argc, char** argv) { return {argv, argv + argc}; }

#endif

}  // namespace parlavista::cli

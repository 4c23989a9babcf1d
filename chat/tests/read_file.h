// Reads a whole file for the test tools; throws with the path when it cannot.
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace parlavista::test_tools {

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace parlavista::test_tools

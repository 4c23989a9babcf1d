#include "cli_io.h"

#include <iostream>

namespace parlavista::cli {

int forEachInput(const std::optional<std::string>& positional,
                 const std::function<std::string(const std::string&)>& fn) {
  if (positional) {
    std::cout << fn(*positional) << '\n';
    return 0;
  }
  // Answers are handed out in batches: standard output is flushed only when
  // the next line is not already buffered, so the read that follows may wait
  // for the writer. A batch run makes one write per buffer instead of one per
  // line, and a peer that writes one line and waits for its answer still gets
  // it at once.
  std::cin.tie(nullptr);
  std::string line;
  for (;;) {
    if (std::cin.rdbuf()->in_avail() <= 0) std::cout.flush();
    if (!std::getline(std::cin, line)) break;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::cout << fn(line) << '\n';
  }
  std::cout.flush();
  return 0;
}

CLI::Validator targetLanguage() { return CLI::IsMember({"fr", "en", "es", "pt"}); }
CLI::Validator sourceLanguage() { return CLI::IsMember({"auto", "fr", "en", "es", "pt"}); }

}  // namespace parlavista::cli

/*
 * Walks the text once, newline by newline, and passes the callback views into the caller's buffer,
 * so nothing is copied.
 */
#include <parlavista/data_lines.h>

namespace parlavista {

void forEachDataLine(std::string_view text, const std::function<void(std::string_view, int)>& fn) {
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;
    // Counted before the skip below, so reported numbers match the file.
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    fn(line, lineNo);
  }
}

}  // namespace parlavista

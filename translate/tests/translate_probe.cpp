// translate-probe: the C++ side of the differential tests of the translation
// layer's shared pieces against node's RegExp.
//
//   translate-probe patterns            the chat prefix patterns, as JSON
//   translate-probe prefix CORPUS       per line: [prefix, body]
//   translate-probe term CASES          per line "term<TAB>text": the matches of
//                                       termBoundaryPattern(term) as [[start, end], ...]
#include <parlavista/chat_prefix.h>
#include <parlavista/json.h>
#include <parlavista/term_pattern.h>
#include <parlavista/text.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <string>

using namespace parlavista;

namespace {

// Binary mode turns off newline translation, so a line ending in CR LF reaches fn with its CR on
// every platform. A last line without a newline is still passed on, and an empty file calls fn
// zero times.
void eachLine(const char* path, const std::function<void(const std::string&)>& fn) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  std::string line;
  while (std::getline(in, line)) fn(line);
}

// The source goes between the slashes as it stands, and g comes before i, so a pattern "ab" with
// both flags gives /ab/gi.
std::string literal(const rx::Regex& regex) {
  return "/" + regex.source() + "/" + (regex.global() ? "g" : "") + (regex.ignoreCase() ? "i" : "");
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "patterns" && argc == 2) {
      std::cout << "{\"chatLinePrefix\":" << jsonString(literal(chatLinePrefixPattern()))
                << ",\"slashCommand\":" << jsonString(literal(slashCommandPattern())) << "}\n";
      return 0;
    }
    if (mode == "prefix" && argc == 3) {
      eachLine(argv[2], [](const std::string& line) {
        const ChatPrefixSplit split = splitChatPrefix(toUtf16(line));
        std::cout << "[" << jsonString(toUtf8(split.prefix)) << "," << jsonString(toUtf8(split.body)) << "]\n";
      });
      return 0;
    }
    if (mode == "term" && argc == 3) {
      eachLine(argv[2], [](const std::string& line) {
        // Only the first tab splits the line; later ones stay in the text. Without a tab,
        // substr(0, npos) makes the whole line the term and the text is empty.
        const std::size_t tab = line.find('\t');
        const std::string term = line.substr(0, tab);
        const std::u16string text = toUtf16(tab == std::string::npos ? "" : line.substr(tab + 1));
        const rx::Regex pattern = termBoundaryPattern(term);
        std::string out = "[";
        std::size_t pos = 0;
        // Offsets count UTF-16 units, as in JavaScript strings, so a character beyond U+FFFF
        // advances them by two.
        while (auto m = pattern.exec(text, pos)) {
          if (out.size() > 1) out += ",";
          out += "[" + std::to_string(m->index()) + "," + std::to_string(m->end()) + "]";
          // An empty match must step one unit on, or exec would find it again forever: [3,3]
          // resumes at 4, while [2,5] resumes at 5.
          pos = m->end() == m->index() ? m->end() + 1 : m->end();
        }
        std::cout << out << "]\n";
      });
      return 0;
    }
    // An unknown mode or a wrong argument count ends here with status 2; exceptions, such as an
    // unreadable file, give 1.
    std::cerr << "usage: translate-probe patterns | prefix CORPUS | term CASES\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "translate-probe: " << e.what() << '\n';
    return 1;
  }
}

// phrases-probe: the C++ side of the differential test of the chat phrase table.
//
//   phrases-probe TABLE.jsonl CORPUS.txt
//
// For each corpus line prints one JSON object: for each target language, the
// line with the table applied directly ("direct") and with every match
// protected by a placeholder ("protected": the text and, per placeholder, the
// row number and the rendering it stands for).
#include <parlavista/json.h>
#include <parlavista/phrases.h>
#include <parlavista/text.h>

#include <filesystem>
#include <fstream>
#include "read_file.h"

#include <iostream>
#include <sstream>

using namespace parlavista;
using parlavista::test_tools::readFile;

namespace {

std::string probeLine(const PhrasePatternTable& table, const std::string& line) {
  const std::u16string text = toUtf16(line);
  std::string direct = "{";
  std::string protectedOut = "{";
  for (LanguageCode target : {LanguageCode::fr, LanguageCode::en, LanguageCode::es, LanguageCode::pt}) {
    const std::string key = jsonString(languageName(target));
    if (direct.size() > 1) direct += ",", protectedOut += ",";
    direct += key + ":" + jsonString(toUtf8(applyPhrasePatterns(table, text, target)));
    std::string pairs = "[";
    int n = 0;
    const std::u16string withPlaceholders = applyPhrasePatterns(table, text, target, [&](const PhraseMatch& hit) {
      if (n) pairs += ",";
      pairs += "[" + std::to_string(hit.row.row) + "," + jsonString(toUtf8(hit.rendering)) + "]";
      return toUtf16("ZzDofus" + std::to_string(n++) + "zZ");
    });
    protectedOut += key + ":{\"text\":" + jsonString(toUtf8(withPlaceholders)) + ",\"pairs\":" + pairs + "]}";
  }
  return "{\"direct\":" + direct + "},\"protected\":" + protectedOut + "}}";
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc != 3) {
      std::cerr << "usage: phrases-probe TABLE.jsonl CORPUS.txt\n";
      return 2;
    }
    const PhrasePatternTable table =
        parsePhrasePatternTable(readFile(argv[1]), std::filesystem::path(argv[1]).filename().string());
    std::ifstream corpus(argv[2], std::ios::binary);
    if (!corpus) throw std::runtime_error(std::string("cannot read ") + argv[2]);
    std::string line;
    while (std::getline(corpus, line)) std::cout << probeLine(table, line) << '\n';
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "phrases-probe: " << e.what() << '\n';
    return 1;
  }
}

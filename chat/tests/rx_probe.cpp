// rx-probe: the C++ side of the differential test against node's RegExp.
//
//   rx-probe cases CASES.json      evaluates each case, prints a JSON array of results
//   rx-probe rules FILE CORPUS     applies a rule file to each corpus line, prints one
//                                  JSON string per line
//
// A case is {"pattern", "flags", "op", "input", "replacement"} with op one of
// "replace", "literal", "test", "exec" (all matches of exec with g, their groups).
#include <parlavista/json.h>
#include <parlavista/regex.h>
#include <parlavista/rule_registry.h>
#include <parlavista/rules.h>
#include <parlavista/text.h>

#include <simdjson.h>

#include "read_file.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

using namespace parlavista;
using parlavista::test_tools::readFile;

namespace {

std::string groupsJson(const rx::Match& m) {
  std::string out = "[";
  for (std::size_t g = 0; g < m.groups.size(); ++g) {
    if (g) out += ",";
    out += m.matched(g) ? jsonString(toUtf8(m.group(g))) : "null";
  }
  return out + "]";
}

std::string evalOp(const rx::Regex& re, std::string_view op, const std::u16string& text, std::string_view replacement) {
  if (op == "test") return re.test(std::u16string_view(text)) ? "true" : "false";
  if (op == "replace")
    return jsonString(toUtf8(re.replace(std::u16string_view(text), std::u16string_view(toUtf16(replacement)))));
  if (op == "literal") return jsonString(toUtf8(re.replaceLiteral(text, toUtf16(replacement))));
  if (op == "exec") {
    std::string out = "[";
    std::size_t pos = 0;
    bool first = true;
    while (auto m = re.exec(text, pos)) {
      if (!first) out += ",";
      first = false;
      out += "{\"index\":" + std::to_string(m->index()) + ",\"groups\":" + groupsJson(*m) + "}";
      if (!re.global()) break;
      pos = m->end() == m->index() ? m->end() + 1 : m->end();
    }
    return out + "]";
  }
  return "{\"error\":\"unknown op\"}";
}

// A pattern is first matched by PCRE2's interpreter, and by its JIT-compiled
// form once it has been used a few times: each case is evaluated again until
// well past that point, and a later answer that differs from the first is
// reported in place of the answer, so that both forms meet node's.
constexpr int kRepeats = 16;

std::string evalCase(simdjson::dom::element c) {
  std::string_view pattern = c["pattern"].get_string().value();
  std::string_view flags = c["flags"].get_string().value();
  std::string_view op = c["op"].get_string().value();
  std::string_view input = c["input"].get_string().value();
  std::string_view replacement;
  if (c["replacement"].get_string().get(replacement)) replacement = "";
  try {
    const rx::Regex re = rx::Regex::compile(pattern, flags);
    const std::u16string text = toUtf16(input);
    const std::string first = evalOp(re, op, text, replacement);
    for (int i = 0; i < kRepeats; ++i) {
      const std::string later = evalOp(re, op, text, replacement);
      if (later != first)
        return "{\"mismatch\":{\"first\":" + jsonString(first) + ",\"later\":" + jsonString(later) + "}}";
    }
    return first;
  } catch (const rx::CompileError& e) {
    return "{\"error\":" + jsonString(e.what()) + "}";
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "cases" && argc == 3) {
      simdjson::dom::parser parser;
      simdjson::padded_string json = simdjson::padded_string::load(argv[2]);
      simdjson::dom::array cases = parser.parse(json).get_array();
      std::cout << "[";
      bool first = true;
      for (simdjson::dom::element c : cases) {
        if (!first) std::cout << ",\n";
        first = false;
        std::cout << evalCase(c);
      }
      std::cout << "]\n";
      return 0;
    }
    if (mode == "rules" && argc == 4) {
      const std::string name = std::filesystem::path(argv[2]).filename().string();
      const RuleTable table = RuleTable::parse(readFile(argv[2]), name, computedReplacementsFor(name));
      std::ifstream corpus(argv[3], std::ios::binary);
      if (!corpus) throw std::runtime_error(std::string("cannot read ") + argv[3]);
      std::string line;
      while (std::getline(corpus, line)) std::cout << jsonString(table.apply(std::string_view(line))) << '\n';
      return 0;
    }
    std::cerr << "usage: rx-probe cases CASES.json | rx-probe rules FILE.rules CORPUS.txt\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "rx-probe: " << e.what() << '\n';
    return 1;
  }
}

// text-probe: the C++ side of the differential test of the text helpers
// against node. Reads one case a line from standard input and writes one
// answer a line, every string as space-separated hexadecimal units:
//   "case <UTF-16 units>"  ->  "<lower units>|<upper units>"
//   "utf8 <bytes>"         ->  "<decoded UTF-16 units>|<1 if well-formed, else 0>|<trimmed bytes>"
//   "simple <code point>"  ->  "<one-to-one lower case>"
#include <parlavista/text.h>

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

using namespace parlavista;

namespace {

template <typename String>
String parseHex(std::istream& in) {
  String out;
  unsigned value;
  while (in >> std::hex >> value) out.push_back(static_cast<typename String::value_type>(value));
  return out;
}

template <typename String>
std::string hex(const String& text) {
  std::string out;
  char buffer[8];
  for (const auto unit : text) {
    std::snprintf(buffer, sizeof buffer, out.empty() ? "%x" : " %x",
                  static_cast<unsigned>(static_cast<std::make_unsigned_t<typename String::value_type>>(unit)));
    out += buffer;
  }
  return out;
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  std::string line, op;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    in >> op;
    if (op == "case") {
      const auto text = parseHex<std::u16string>(in);
      std::cout << hex(toLowerJs(std::u16string_view(text))) << '|' << hex(toUpperJs(std::u16string_view(text)))
                << '\n';
    } else if (op == "utf8") {
      const auto bytes = parseHex<std::string>(in);
      std::cout << hex(toUtf16(bytes)) << '|' << (isValidUtf8(bytes) ? 1 : 0) << '|'
                << hex(trimJs(std::string_view(bytes))) << '\n';
    } else if (op == "simple") {
      unsigned c = 0;
      in >> std::hex >> c;
      std::cout << std::hex << static_cast<unsigned>(simpleLowerJs(c)) << std::dec << '\n';
    } else {
      std::cerr << "text-probe: unknown case " << op << '\n';
      return 2;
    }
  }
  return 0;
}

// assess-probe: the C++ side of the differential test of the intelligibility
// heuristics against the same steps done with node's RegExp.
//
//   assess-probe vocabulary ASSETS_DIR
//       prints {"whole":[...],"words":[...],"entries":[[fr,en,es,pt],...],"vocabulary":[...]}:
//       the names taken whole, the names split into words, the forms of every
//       lexicon entry (null when absent) and the known vocabulary built from them
//   assess-probe assess ASSETS_DIR SOURCE TARGET
//       reads one JSON array [text, machineResult or null] per line of standard
//       input and prints one report per line
#include <parlavista/intelligibility.h>
#include <parlavista/json.h>
#include <parlavista/lexicon.h>
#include <parlavista/term_tables.h>
#include <parlavista/text.h>

#include <simdjson.h>

#include <iostream>
#include <span>
#include <stdexcept>
#include <string>

using namespace parlavista;

namespace {

// Loads the lexicon from the assets folder. Warnings go to standard error, so standard output
// carries nothing but JSON. The returned pointer keeps the entries alive after the Lexicon itself
// is gone.
std::shared_ptr<const EntryList> loadEntries(const std::string& assets) {
  const Lexicon lexicon =
      buildLexicon(FolderDatasetSource(assets), [](const std::string& warning) { std::cerr << warning << '\n'; });
  return lexicon.entries;
}

void appendList(std::string& out, std::initializer_list<std::string_view> items) {
  for (std::string_view item : items) {
    // The last character tells whether a comma is due: only an array just opened ends in "[",
    // since each item written ends in a quote. So several calls can fill one array, and `out` must
    // not be empty.
    if (out.back() != '[') out += ',';
    appendJsonString(out, item);
  }
}

void appendList(std::string& out, TermList items) {
  for (std::string_view item : items) appendList(out, {item});
}

int vocabulary(const std::string& assets) {
  const auto entries = loadEntries(assets);
  std::string out = "{\"whole\":[";
  for (const ClassRow& row : ClassTable) {
    appendList(out, {row.fr, row.en, row.es, row.pt});
    appendList(out, row.shortForms);
  }
  out += "],\"words\":[";
  for (const BossRow& row : BossTable) {
    appendList(out, {row.fr, row.en, row.es, row.pt});
    appendList(out, row.terms);
  }
  for (const FamilyNameRow& row : FamilyNameTable) {
    appendList(out, row.plural.terms);
    appendList(out, row.singular.terms);
    appendList(out, {row.plural.fr, row.plural.en, row.plural.es, row.plural.pt});
  }
  out += "],\"entries\":[";
  bool first = true;
  for (const LexiconEntry& entry : *entries) {
    if (!first) out += ',';
    first = false;
    // The French and English forms are written for every entry; the other two become null when
    // absent.
    out += '[' + jsonString(entry.fr) + ',' + jsonString(entry.en) + ',' + (entry.es ? jsonString(*entry.es) : "null") +
           ',' + (entry.pt ? jsonString(*entry.pt) : "null") + ']';
  }
  out += "],\"vocabulary\":[";
  const KnownVocabulary known = buildKnownVocabulary(std::span<const LexiconEntry>(entries->begin(), entries->end()));
  for (const std::u16string& word : known.sortedWords()) appendList(out, {toUtf8(word)});
  // Written in one go at the end, so a failure while loading or building leaves no partial JSON
  // behind.
  std::cout << out << "]}\n";
  return 0;
}

int assess(const std::string& assets, const std::string& sourceName, const std::string& targetName) {
  const auto entries = loadEntries(assets);
  // Built once, before the input loop, and used for every line.
  const KnownVocabulary known = buildKnownVocabulary(std::span<const LexiconEntry>(entries->begin(), entries->end()));
  const std::optional<SourceLanguage> source = parseSourceLanguage(sourceName);
  // An unknown language name ends the run with exit code 1 before a line is read.
  if (!source) throw std::invalid_argument("unknown source " + sourceName);
  std::optional<LanguageCode> target;
  // An empty TARGET argument means that there is no target language.
  if (!targetName.empty()) {
    target = parseLanguageCode(targetName);
    if (!target) throw std::invalid_argument("unknown target " + targetName);
  }
  simdjson::dom::parser parser;
  std::string line;
  while (std::getline(std::cin, line)) {
    simdjson::dom::array pair = parser.parse(line).get_array().value();
    // Copied out of the document, because the parser reuses its buffers on the next parse. A
    // malformed line makes value() throw, which ends the run; reports already written stand.
    const std::string text(pair.at(0).get_string().value());
    std::optional<std::string> machineResult;
    if (!pair.at(1).value().is_null()) machineResult = std::string(pair.at(1).get_string().value());
    std::cout << toJson(assessIntelligibility(text, *source, known, machineResult, target)) << '\n';
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  try {
    // The count includes the program name: vocabulary takes one argument and assess three, so a
    // missing target has to be passed as an empty string. Exit codes are 0 when done, 1 after an
    // exception and 2 for wrong usage.
    if (command == "vocabulary" && argc == 3) return vocabulary(argv[2]);
    if (command == "assess" && argc == 5) return assess(argv[2], argv[3], argv[4]);
  } catch (const std::exception& e) {
    std::cerr << "assess-probe: " << e.what() << '\n';
    return 1;
  }
  std::cerr << "usage: assess-probe vocabulary ASSETS_DIR | assess ASSETS_DIR SOURCE TARGET\n";
  return 2;
}

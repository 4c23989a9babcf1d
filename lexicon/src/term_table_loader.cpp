// Reads the built-in term tables from their data (JSON lines, one row per
// line, each naming its table), compiled into the program at build time.
#include "parlavista/lexicon_error.h"
#include "parlavista/term_tables.h"
#include "parlavista/text_store.h"

#include <parlavista/data_lines.h>

#include <simdjson.h>

#include <optional>
#include <string>

namespace parlavista {

namespace embedded {
// Only declared here. An empty optional means the named file is not compiled in, which
// builtinTermTables turns into an error.
std::optional<std::string_view> parlavista_lexicon_file(std::string_view name);
}

// The store must exist before any row is read, because parseTermTables hands *tables.text to each
// RowReader.
TermTables::TermTables() : text(std::make_unique<TextStore>()) {}
// A move hands over the pointer and leaves the TextStore at its address, so whatever refers to it
// stays valid when parseTermTables returns. The moved-from object is left with a null text.
TermTables::TermTables(TermTables&&) noexcept = default;
TermTables& TermTables::operator=(TermTables&&) noexcept = default;
TermTables::~TermTables() = default;

namespace {

constexpr std::string_view kDataFile = "term-tables.jsonl";

// One row being read: its fields are taken by name, and every field must be
// taken, so that a misspelt or stray field is an error rather than data lost.
class RowReader {
 public:
  RowReader(simdjson::dom::object row, TextStore& text, std::string_view file, int line)
      : row_(row), text_(text), file_(file), line_(line) {}

  // Builds messages of the form file:line: reason, such as term-tables.jsonl:12: missing "fr".
  [[noreturn]] void fail(const std::string& why) const {
    throw LexiconError(LexiconErrorCode::BadTableData, std::string(file_) + ":" + std::to_string(line_) + ": " + why);
  }

  std::string_view string(const char* key) {
    std::optional<std::string_view> value = optionalString(key);
    if (!value) fail(std::string("missing \"") + key + "\"");
    return *value;
  }

  // Gives nullopt only for an absent key, which is then not counted in taken_. A key that holds
  // null, a number or a list is present, so it fails instead.
  std::optional<std::string_view> optionalString(const char* key) {
    simdjson::dom::element e;
    if (row_[key].get(e)) return std::nullopt;
    std::string_view value;
    if (e.get_string().get(value)) fail(std::string("\"") + key + "\" is not a string");
    ++taken_;
    // value points into the parser's own buffer, which the next parse reuses, so the row keeps the
    // view that add returns.
    return text_.add(value);
  }

  // The key must be there even when there is nothing to list: [] is accepted, a missing key is
  // not. Empty strings are refused inside a list, though string() accepts them.
  TermList list(const char* key) {
    simdjson::dom::array array;
    if (row_[key].get_array().get(array)) fail(std::string("\"") + key + "\" is missing or not a list");
    ++taken_;
    std::vector<std::string_view> items;
    for (simdjson::dom::element item : array) {
      std::string_view value;
      if (item.get_string().get(value) || value.empty())
        fail(std::string("\"") + key + "\" holds something other than a non-empty string");
      items.push_back(text_.add(value));
    }
    return text_.add(items);
  }

  // After every field of the row's table was taken.
  void finish() const {
    // The extra one is "table", which parseTermTables reads without going through the reader. A
    // zone row holds table, key and en, so its size is 3 and taken_ is 2. A repeated key raises
    // the size but not taken_, so it fails as well.
    if (row_.size() != taken_ + 1) fail("fields other than those of its table");
  }

 private:
  simdjson::dom::object row_;
  TextStore& text_;
  std::string_view file_;
  int line_;
  std::size_t taken_ = 0;  // fields read, "table" aside
};

// A row is appended before finish() checks it. That leaves no bad row behind, because a failure
// throws out of parseTermTables and the partly filled tables go with it.
void readRow(std::string_view table, RowReader& r, TermTables& out) {
  if (table == "base_term") {
    BaseTermRow row;
    row.fr = r.string("fr");
    row.en = r.string("en");
    // Spanish and Portuguese may be absent in this table only; the row then holds an empty view.
    row.es = r.optionalString("es").value_or(std::string_view());
    row.pt = r.optionalString("pt").value_or(std::string_view());
    row.aliases_fr = r.list("aliases_fr");
    row.category = r.string("category");
    row.note = r.string("note");
    out.baseTerms.push_back(row);
  } else if (table == "zone") {
    // Braced initialisers are evaluated left to right, so if both fields are missing the error
    // names key.
    out.zones.push_back({r.string("key"), r.string("en")});
  } else if (table == "class") {
    ClassRow row;
    row.id = r.string("id");
    row.fr = r.string("fr");
    row.en = r.string("en");
    row.es = r.string("es");
    row.pt = r.string("pt");
    row.shortForms = r.list("short_forms");
    out.classes.push_back(row);
  } else if (table == "class_nickname") {
    ClassNicknamePair row;
    row.key = r.string("key");
    row.en = r.string("en");
    row.shortForms = r.list("short_forms");
    out.classNicknames.push_back(row);
  } else if (table == "boss") {
    BossRow row;
    row.fr = r.string("fr");
    row.en = r.string("en");
    row.es = r.string("es");
    row.pt = r.string("pt");
    row.terms = r.list("terms");
    out.bosses.push_back(row);
  } else if (table == "boss_nickname") {
    out.bossNicknames.push_back({r.string("key"), r.string("en")});
  } else if (table == "monster_family") {
    MonsterFamilyRow row;
    row.id = r.string("id");
    row.fr = r.string("fr");
    row.en = r.string("en");
    row.es = r.string("es");
    row.pt = r.string("pt");
    row.fr_singular = r.string("fr_singular");
    row.en_singular = r.string("en_singular");
    row.es_singular = r.string("es_singular");
    row.pt_singular = r.string("pt_singular");
    row.shortForms = r.list("short_forms");
    out.monsterFamilies.push_back(row);
  } else if (table == "family_name") {
    FamilyNameRow row;
    row.plural = {r.string("fr"), r.string("en"), r.string("es"), r.string("pt"), r.list("terms")};
    row.singular = {r.string("fr_singular"), r.string("en_singular"), r.string("es_singular"), r.string("pt_singular"),
                    r.list("terms_singular")};
    out.familyNames.push_back(row);
  } else {
    r.fail("unknown table \"" + std::string(table) + "\"");
  }
  r.finish();
}

}  // namespace

TermTables parseTermTables(std::string_view text, std::string_view fileName) {
  TermTables tables;
  simdjson::dom::parser parser;
  forEachDataLine(text, [&](std::string_view line, int lineNo) {
    // simdjson may read past the end of its input, so the line is first copied into a buffer with
    // padding.
    simdjson::padded_string padded(line);
    simdjson::dom::object row;
    // Catches broken JSON as well as valid JSON of another kind, such as a bare list.
    if (parser.parse(padded).get(row)) {
      throw LexiconError(LexiconErrorCode::BadTableData,
                         std::string(fileName) + ":" + std::to_string(lineNo) + ": not a JSON object");
    }
    RowReader reader(row, *tables.text, fileName, lineNo);
    std::string_view table;
    if (row["table"].get_string().get(table)) reader.fail("missing \"table\"");
    readRow(table, reader, tables);
  });
  return tables;
}

const TermTables& builtinTermTables() {
  // Parsed on the first call, and C++ makes later and concurrent callers share that one result. If
  // parsing throws, the static stays uninitialised and the next call tries again.
  static const TermTables tables = [] {
    const std::optional<std::string_view> text = embedded::parlavista_lexicon_file(kDataFile);
    if (!text) throw LexiconError(LexiconErrorCode::BadTableData, std::string(kDataFile) + " is not embedded");
    return parseTermTables(*text, kDataFile);
  }();
  return tables;
}

}  // namespace parlavista

/*
 * Loads tables of regex rewrite rules from text and applies them to strings. RuleTable::parse
 * turns each data line into a rule and then builds the prefilter from the finished rows, so a
 * prefilter row number is also an index into rows_. Both ways of applying a table hand the
 * prefilter a callback that runs one row by that index. Bad data raises EngineError with the file
 * name and line.
 */
#include <parlavista/rules.h>
#include <parlavista/text.h>

#include <simdjson.h>

#include <optional>

namespace parlavista {

std::optional<std::u16string> RewriteRule::applyIfMatched(std::u16string_view input) const {
  switch (kind) {
    case Kind::Template: return regex.replaceIfMatched(input, std::u16string_view(text));
    case Kind::Literal: return regex.replaceLiteralIfMatched(input, text);
    case Kind::Computed: return regex.replaceIfMatched(input, computed);
  }
  // Reached only if kind holds none of the listed values.
  return std::nullopt;
}

std::u16string RewriteRule::apply(std::u16string_view input) const {
  // Without a result from the rule, the input comes back unchanged.
  return applyIfMatched(input).value_or(std::u16string(input));
}

namespace {

[[noreturn]] void fail(std::string_view file, int line, const std::string& why) {
  // The message reads like a compiler's, such as name:12: reason.
  throw EngineError(EngineErrorCode::BadRuleData, std::string(file) + ":" + std::to_string(line) + ": " + why);
}

std::string decodeJsonString(simdjson::dom::parser& parser, std::string_view json, std::string_view file, int line) {
  // simdjson reads past the end of its input, so the text is copied into a buffer with the padding
  // it needs.
  simdjson::padded_string padded(json);
  std::string_view value;
  auto doc = parser.parse(padded);
  if (doc.error() || doc.get_string().get(value))
    fail(file, line, "replacement is not a JSON string: " + std::string(json));
  // The view points into the parser's own storage, which the next line's parse overwrites, so the
  // value is copied out.
  return std::string(value);
}

}  // namespace

RuleTable RuleTable::parse(std::string_view text, std::string_view fileName, const ComputedReplacements& computed,
                           rx::Regex::Compile when) {
  RuleTable table;
  table.name_ = std::string(fileName);
  simdjson::dom::parser parser;
  forEachDataLine(text, [&](std::string_view line, int lineNo) {
    // Splitting at the last tab lets a pattern contain raw tabs. A JSON replacement has to write
    // one as \t.
    const std::size_t tab = line.rfind('\t');
    if (tab == std::string_view::npos) fail(fileName, lineNo, "expected /pattern/flags, a tab, then the replacement");
    std::optional<rx::Regex> regex;
    try {
      regex = rx::Regex::fromLiteral(line.substr(0, tab), when);
    } catch (const rx::CompileError& e) {
      // Turns the regex error into one that names the rule's file and line.
      fail(fileName, lineNo, e.what());
    }
    // Template is the default kind; the two prefixes below change it.
    RewriteRule rule{std::move(*regex), RewriteRule::Kind::Template, {}, {}, {}, lineNo};
    std::string_view repl = line.substr(tab + 1);
    if (!repl.empty() && repl.front() == '@') {
      auto it = computed.find(repl.substr(1));
      // An unknown name is refused while loading, before any text reaches the rule.
      if (it == computed.end()) fail(fileName, lineNo, "unknown computed replacement " + std::string(repl));
      rule.kind = RewriteRule::Kind::Computed;
      rule.computed = it->second;
      rule.computedName = std::string(repl.substr(1));
    } else if (!repl.empty() && repl.front() == '=') {
      // After the equals sign comes a JSON string that is inserted as it stands, while without the
      // sign the string is used as a template.
      rule.kind = RewriteRule::Kind::Literal;
      rule.text = toUtf16(decodeJsonString(parser, repl.substr(1), fileName, lineNo));
    } else {
      rule.text = toUtf16(decodeJsonString(parser, repl, fileName, lineNo));
    }
    table.rows_.push_back(std::move(rule));
  });
  // Pointers are taken only now, when rows_ has stopped growing, because push_back may move its
  // elements. The prefilter copies the literals it needs and does not keep the pointers.
  std::vector<const rx::Regex*> patterns;
  patterns.reserve(table.rows_.size());
  for (const RewriteRule& row : table.rows_) patterns.push_back(&row.regex);
  table.prefilter_ = RowPrefilter(patterns);
  return table;
}

RuleTable RuleTable::embedded(const EmbeddedTables& from, std::string_view fileName,
                              const ComputedReplacements& computed) {
  auto text = from.file(fileName);
  // A missing file gets its own error code, apart from the one for malformed rules.
  if (!text) throw EngineError(EngineErrorCode::MissingData, "no embedded rule file named " + std::string(fileName));
  return parse(*text, fileName, computed, rx::Regex::Compile::onFirstUseWith(from.literals));
}

std::u16string RuleTable::apply(std::u16string text, RowPrefilter::Counts* counts) const {
  // `text` is rewritten in place. The false here is what sets this apart from applyFirstMatching,
  // which passes true.
  prefilter_.apply(
      text, [&](std::size_t i, const std::u16string& current) { return rows_[i].applyIfMatched(current); }, false,
      counts);
  return text;
}

bool RuleTable::applyFirstMatching(std::u16string& text) const {
  return prefilter_.apply(
      text, [&](std::size_t i, const std::u16string& current) { return rows_[i].applyIfMatched(current); }, true);
}

// Rules work on UTF-16, so UTF-8 input is converted on the way in and back on the way out.
std::string RuleTable::apply(std::string_view utf8) const { return toUtf8(apply(toUtf16(utf8))); }

}  // namespace parlavista

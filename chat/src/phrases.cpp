/*
 * Turns a data file of chat phrases into compiled rows and rewrites text with them. Loading runs
 * once: each JSON line becomes one row holding a regular expression and either four fixed
 * renderings or a function that computes them, and the finished rows are indexed by a prefilter.
 * Rewriting then walks the rows in order; for each match a row works out its rendering for the
 * target language, which goes into the text directly or through the caller's inserter. A malformed
 * line stops the load with an error, so a table is built only when every data line has parsed. The
 * rows and the prefilter share one numbering, so their order must stay the same.
 */
#include <parlavista/phrases.h>
#include <parlavista/rule_registry.h>
#include <parlavista/rules.h>
#include <parlavista/text.h>

#include <simdjson.h>

#include <map>

namespace parlavista {

namespace {

// Serves both as the key for finding the embedded file and as the file name in error messages.
constexpr std::string_view kTableFile = "phrase-patterns.jsonl";

// ---------------------------------------------------------------------------
// Rendering functions of the computed rows. Each receives the whole match and
// its groups; captured text goes into the renderings as it was typed.

std::u16string group(const rx::Match& m, std::size_t n) { return std::u16string(m.group(n)); }

// «3 places», «01 spots»...: the count read as a decimal number (leading zeros
// dropped, every digit kept), the noun in the plural above one.
PhraseRenderings placeCount(const rx::Match& m) {
  // The count is handled as text, so a long run of digits cannot overflow an integer.
  std::u16string digits(m.group(1));
  const std::size_t first = digits.find_first_not_of(u'0');
  // "007" has its first non-zero digit at index 2 and becomes "7". "00" has none, so it becomes
  // "0" instead of an empty string.
  digits = first == std::u16string::npos ? u"0" : digits.substr(first);
  // The singular test relies on the zeros being gone: "01" is "1" by now and gives "1 spot", while
  // "10" gives "10 spots".
  const std::u16string s = (digits == u"0" || digits == u"1") ? u"" : u"s";
  return {digits + u" place" + s, digits + u" spot" + s, digits + u" plaza" + s, digits + u" vaga" + s};
}

// «LFM 3M»: looking for N players.
PhraseRenderings playersWanted(const rx::Match& m) {
  const std::u16string n = group(m, 1);
  return {u"cherche " + n + u" joueurs", u"LF " + n + u" players", u"busco " + n + u" jugadores",
          u"procuro " + n + u" jogadores"};
}

// «infinite dreams floor 3»: the floor is whichever language's group matched.
PhraseRenderings infiniteDreamsFloor(const rx::Match& m) {
  std::u16string floor;
  // A group that took no part reads as empty, so the loop stops at the first group with text. If
  // all four are empty, the renderings end after the word for floor and a blank.
  for (std::size_t g = 1; g <= 4 && floor.empty(); ++g) floor = group(m, g);
  return {u"Songes étage " + floor, u"Infinite Dreams floor " + floor, u"Sueños piso " + floor,
          u"Sonhos andar " + floor};
}

// «ça vous dit un donjon ?»
PhraseRenderings invitationToAll(const rx::Match& m) {
  const std::u16string a = group(m, 1);
  return {u"ça vous dit " + a + u" ?", u"are you guys down for " + a + u"?", u"¿os apetece " + a + u"?",
          u"vocês topam " + a + u"?"};
}

// «ça te dit un donjon ?»
PhraseRenderings invitation(const rx::Match& m) {
  const std::u16string a = group(m, 1);
  return {u"ça te dit " + a + u" ?", u"are you down for " + a + u"?", u"¿te apetece " + a + u"?",
          u"você topa " + a + u"?"};
}

// «combien la panoplie du Craqueleur ?»
PhraseRenderings setPrice(const rx::Match& m) {
  const std::u16string set = group(m, 1);
  return {u"combien la panoplie " + set + u" ?", u"how much for the " + set + u" set?",
          u"¿cuánto por el set " + set + u"?", u"quanto custa o conjunto " + set + u"?"};
}

// «allons au zaap Astrub»
PhraseRenderings zaapTravel(const rx::Match& m) {
  const std::u16string place = group(m, 1);
  return {u"allons au zaap " + place, u"let's go to " + place + u" zaap", u"vamos al zaap de " + place,
          u"vamos ao zaap de " + place};
}

// «sauvegarde au zaap Astrub»
PhraseRenderings zaapSave(const rx::Match& m) {
  const std::u16string place = group(m, 1);
  return {u"sauvegarde au zaap " + place, u"save at " + place + u" zaap", u"guarda en el zaap de " + place,
          u"salve no zaap de " + place};
}

// «qui veut faire le Vortex ?»
PhraseRenderings whoWantsToDo(const rx::Match& m) {
  const std::u16string what = group(m, 1);
  return {u"qui veut faire " + what + u" ?", u"who wants to do " + what + u"?", u"¿quién quiere hacer " + what + u"?",
          u"quem quer fazer " + what + u"?"};
}

// «on va faire un donjon»
PhraseRenderings letsDo(const rx::Match& m) {
  const std::u16string what = group(m, 1);
  return {u"on va faire " + what, u"let's do " + what, u"vamos a hacer " + what, u"vamos fazer " + what};
}

// «on va combattre le boss»
PhraseRenderings letsFight(const rx::Match& m) {
  const std::u16string what = group(m, 1);
  return {u"on va combattre " + what, u"let's fight " + what, u"vamos a combatir " + what, u"vamos combater " + what};
}

// Maps the names a row may give under "render" to their functions. A key is part of the data
// format: renaming one here makes parseRow reject the rows that use the old name.
const std::map<std::string, PhraseRenderFunction, std::less<>>& renderFunctions() {
  // The transparent comparator std::less<> lets parseRow look up a string_view without first
  // building a std::string.
  static const std::map<std::string, PhraseRenderFunction, std::less<>> functions = {
      {"placeCount", placeCount},
      {"playersWanted", playersWanted},
      {"infiniteDreamsFloor", infiniteDreamsFloor},
      {"invitationToAll", invitationToAll},
      {"invitation", invitation},
      {"setPrice", setPrice},
      {"zaapTravel", zaapTravel},
      {"zaapSave", zaapSave},
      {"whoWantsToDo", whoWantsToDo},
      {"letsDo", letsDo},
      {"letsFight", letsFight},
  };
  return functions;
}

// ---------------------------------------------------------------------------
// Reading the table file.

[[noreturn]] void fail(std::string_view file, int line, const std::string& why) {
  // Gives messages such as "phrase-patterns.jsonl:12: empty term list". Since this never returns,
  // callers may go on after a failed check as if it had passed, with no return of their own.
  throw EngineError(EngineErrorCode::BadPhraseData, std::string(file) + ":" + std::to_string(line) + ": " + why);
}

// Builds the inside of a regex alternation, to be wrapped in a group by the caller. Escaping keeps
// a character such as "+" or "." in a term from acting as regex syntax.
std::string joinEscaped(const std::vector<std::string>& terms) {
  std::string out;
  for (std::size_t i = 0; i < terms.size(); ++i) {
    if (i) out += '|';
    out += escapeRegExp(terms[i]);
  }
  return out;
}

std::vector<std::string> stringList(simdjson::dom::element e, std::string_view file, int line) {
  simdjson::dom::array array;
  // simdjson's get returns an error code in which zero means success, so a true condition is the
  // failure case here and in the functions below.
  if (e.get_array().get(array)) fail(file, line, "expected a list of terms");
  std::vector<std::string> out;
  for (simdjson::dom::element item : array) {
    std::string_view s;
    if (item.get_string().get(s) || s.empty()) fail(file, line, "a term is not a non-empty string");
    // The term is copied because the view points into the parser's own storage, which the next
    // line's parse reuses.
    out.emplace_back(s);
  }
  // An empty list would give an empty alternation, which matches without consuming a term.
  if (out.empty()) fail(file, line, "empty term list");
  return out;
}

PhraseRenderings renderingSet(simdjson::dom::element e, std::string_view file, int line) {
  simdjson::dom::object object;
  if (e.get_object().get(object)) fail(file, line, "\"map\" is not an object");
  PhraseRenderings set;
  const std::pair<const char*, std::u16string*> keys[] = {
      {"fr", &set.fr}, {"en", &set.en}, {"es", &set.es}, {"pt", &set.pt}};
  for (const auto& [key, slot] : keys) {
    std::string_view value;
    // A failed key lookup passes its error along the chain, so this one test covers a missing key,
    // a value that is not a string and an empty string.
    if (object[key].get_string().get(value) || value.empty())
      fail(file, line, std::string("missing or empty rendering \"") + key + "\"");
    *slot = toUtf16(value);
  }
  // All four keys are known to be present at this point, so any other size means an extra or
  // repeated key.
  if (object.size() != 4) fail(file, line, "\"map\" has keys other than fr, en, es, pt");
  return set;
}

PhrasePattern parseRow(simdjson::dom::element row, int expectedRow, std::string_view file, int line,
                       rx::Regex::Compile when) {
  int64_t number = 0;
  if (row["row"].get_int64().get(number)) fail(file, line, "missing \"row\" number");
  // Rows must count up from 1 without gaps or repeats, which catches a line that was dropped,
  // doubled or moved in the file.
  if (number != expectedRow)
    fail(file, line, "row " + std::to_string(number) + " where row " + std::to_string(expectedRow) + " was expected");

  // Optional because the regex is set in one of three branches. Each branch either fills it or
  // throws, so it holds a value when it is moved out below.
  std::optional<rx::Regex> regex;
  try {
    simdjson::dom::element e;
    std::string_view literal;
    // The first key found, in the order "pattern", "terms", "pair", decides how the regex is made;
    // keys after it are not read.
    if (!row["pattern"].get(e)) {
      if (e.get_string().get(literal)) fail(file, line, "\"pattern\" is not a string");
      regex = rx::Regex::fromLiteral(literal, when);
    } else if (!row["terms"].get(e)) {
      regex = buildAchievementPattern(stringList(e, file, line), when);
    } else if (!row["pair"].get(e)) {
      simdjson::dom::array lists;
      if (e.get_array().get(lists) || lists.size() != 2) fail(file, line, "\"pair\" needs two term lists");
      regex = buildAchievementPairPattern(stringList(lists.at(0).value(), file, line),
                                          stringList(lists.at(1).value(), file, line), when);
    } else {
      fail(file, line, "a row needs \"pattern\", \"terms\" or \"pair\"");
    }
  } catch (const rx::CompileError& e) {
    // Rethrows a regex error with the file and line of the row, which the regex code does not
    // receive.
    fail(file, line, e.what());
  }

  PhrasePattern out{static_cast<int>(number), std::move(*regex), {}, nullptr, {}};
  simdjson::dom::element e;
  const bool hasMap = !row["map"].get(e);
  if (hasMap) out.map = renderingSet(e, file, line);
  std::string_view name;
  const bool hasRender = !row["render"].get_string().get(name);
  // Equal flags mean that the row has both or neither, and both cases are refused: renderingFor
  // would ignore the map of a row that also had a function.
  if (hasMap == hasRender) fail(file, line, "a row needs exactly one of \"map\" and \"render\"");
  if (hasRender) {
    auto it = renderFunctions().find(name);
    if (it == renderFunctions().end()) fail(file, line, "unknown rendering function " + std::string(name));
    out.render = it->second;
    out.renderName = std::string(name);
  }
  return out;
}

// "$1", "$2"... of a fixed rendering replaced by the groups that took part.
std::u16string expandGroups(const std::u16string& rendering, const rx::Match& m) {
  // Most of the work below is needed only when there is a "$", so other renderings are returned as
  // they are.
  if (rendering.find(u'$') == std::u16string::npos) return rendering;
  // Entry 0 is the whole match, so it is left out of the count of capture groups.
  const std::size_t groups = m.groups.size() - 1;
  std::u16string out;
  for (std::size_t i = 0; i < rendering.size(); ++i) {
    const char16_t c = rendering[i];
    if (c == u'$' && i + 1 < rendering.size() && rendering[i + 1] >= u'0' && rendering[i + 1] <= u'9') {
      std::size_t n = rendering[i + 1] - u'0';
      std::size_t len = 2;
      if (i + 2 < rendering.size() && rendering[i + 2] >= u'0' && rendering[i + 2] <= u'9') {
        const std::size_t two = n * 10 + (rendering[i + 2] - u'0');
        // Two digits are read as one number only if that many groups exist. With 12 groups "$12"
        // means group 12; with 3 groups it means group 1 followed by a plain "2".
        if (two >= 1 && two <= groups) n = two, len = 3;
      }
      // A reference that fails this test, such as "$0" or a group that took no part, falls through
      // and is copied to the output as written.
      if (n >= 1 && n <= groups && m.matched(n)) {
        out += m.group(n);
        // Skips the reference less one character, since the loop's own increment adds the last
        // one.
        i += len - 1;
        continue;
      }
    }
    out += c;
  }
  return out;
}

}  // namespace

// Returns a reference into this object, so the result must be copied or used before the object
// goes away.
const std::u16string& PhraseRenderings::forTarget(LanguageCode target) const {
  const std::u16string* form = &fr;
  switch (target) {
    case LanguageCode::fr: form = &fr; break;
    case LanguageCode::en: form = &en; break;
    case LanguageCode::es: form = &es; break;
    case LanguageCode::pt: form = &pt; break;
  }
  if (!form->empty()) return *form;
  return en.empty() ? fr : en;
}

std::u16string PhrasePattern::renderingFor(const rx::Match& match, LanguageCode target) const {
  // The renderings are a temporary here, but the chosen form is copied into the return value
  // before they are destroyed. This path skips expandGroups, so a "$1" typed by a player inside
  // captured text stays as typed.
  if (render) return render(match).forTarget(target);
  return expandGroups(map.forTarget(target), match);
}

// The bare term comes last on purpose. For a term "duo", the text "duo achievement" is taken whole
// by the second alternative; with the bare term first, only "duo" would match and "achievement"
// would be left behind. The groups do not capture, so a fixed rendering for such a row has no "$1"
// to use.
std::string achievementPatternSource(const std::vector<std::string>& terms) {
  const std::string t = joinEscaped(terms);
  const std::string a = "(?:achievements?|succ[eéèê]s|logros?|sucessos?)";
  return "\\b(?:(?:succ[eéèê]s|achievements?|logros?|sucessos?)\\s+(?:" + t + ")(?:\\s+" + a + ")?|(?:" + t + ")\\s+" +
         a + "|(?:" + t + "))\\b";
}

// The order of the lists matters: with "duo" in the first and "zombie" in the second, "duo et
// zombie" matches as a pair but "zombie et duo" does not.
std::string achievementPairPatternSource(const std::vector<std::string>& first,
                                         const std::vector<std::string>& second) {
  const std::string f = joinEscaped(first);
  const std::string s = joinEscaped(second);
  const std::string p = "(?:succ[eéèê]s|achievements?|logros?|sucessos?)";
  return "\\b(?:" + p + "\\s+)?(?:" + f + ")(?:\\s*(?:et|and|y|e|\\/|,|\\+)\\s*)(?:" + p + "\\s+)?(?:" + s +
         ")(?:\\s+(?:achievements?|succ[eéèê]s|logros?|sucessos?))?\\b";
}

rx::Regex buildAchievementPattern(const std::vector<std::string>& terms, rx::Regex::Compile when) {
  return rx::Regex::compile(achievementPatternSource(terms), "gi", when);
}

rx::Regex buildAchievementPairPattern(const std::vector<std::string>& first, const std::vector<std::string>& second,
                                      rx::Regex::Compile when) {
  return rx::Regex::compile(achievementPairPatternSource(first, second), "gi", when);
}

namespace {

// Position i in the result is row i of the table, which is what lets applyPhrasePatterns use the
// prefilter's index on the table. The pointers hold only while the vector keeps its elements in
// place.
std::vector<const rx::Regex*> patternsOf(const std::vector<PhrasePattern>& rows) {
  std::vector<const rx::Regex*> patterns;
  patterns.reserve(rows.size());
  for (const PhrasePattern& row : rows) patterns.push_back(&row.pattern);
  return patterns;
}

}  // namespace

// Members are initialised in the order they are declared, so rows_ must stay declared before
// prefilter_. The patterns are read from rows_, because the parameter has been moved from by then.
PhrasePatternTable::PhrasePatternTable(std::vector<PhrasePattern> rows)
    : rows_(std::move(rows)), prefilter_(patternsOf(rows_)) {}

// Two counters run here: the line number is used for messages, and the expected row number is the
// count of rows read so far plus one.
PhrasePatternTable parsePhrasePatternTable(std::string_view text, std::string_view fileName, rx::Regex::Compile when) {
  std::vector<PhrasePattern> rows;
  simdjson::dom::parser parser;
  forEachDataLine(text, [&](std::string_view line, int lineNo) {
    // simdjson may read a little past the end of its input, so the line is copied into a buffer
    // with the padding it requires.
    simdjson::padded_string padded(line);
    // This element refers to the parser's current document and is valid only until the next parse,
    // so no row may keep a view obtained from it.
    simdjson::dom::element row;
    if (parser.parse(padded).get(row) || !row.is_object()) fail(fileName, lineNo, "not a JSON object");
    rows.push_back(parseRow(row, static_cast<int>(rows.size()) + 1, fileName, lineNo, when));
  });
  return PhrasePatternTable(std::move(rows));
}

const PhrasePatternTable& phrasePatternTable() {
  // A static local is initialised once even when threads race to it. If loading throws, it stays
  // uninitialised and the next call tries again.
  static const PhrasePatternTable table = [] {
    auto text = chatTables().file(kTableFile);
    if (!text) throw EngineError(EngineErrorCode::MissingData, "no embedded phrase table " + std::string(kTableFile));
    return parsePhrasePatternTable(*text, kTableFile, rx::Regex::Compile::onFirstUseWith(chatTables().literals));
  }();
  return table;
}

std::u16string applyPhrasePatterns(const PhrasePatternTable& table, std::u16string text, LanguageCode target,
                                   const PhraseInserter& insert, RowPrefilter::Counts* counts) {
  table.prefilter().apply(
      text,
      [&](std::size_t i, const std::u16string& current) {
        const PhrasePattern& row = table[i];
        // The rendering is computed afresh for each match, since its groups may differ. The
        // inserter receives references to locals of this call and must copy whatever it wants to
        // keep.
        return row.pattern.replaceIfMatched(current, [&](const rx::Match& m) {
          std::u16string rendering = row.renderingFor(m, target);
          return insert ? insert(PhraseMatch{row, m, rendering}) : rendering;
        });
      },
      false, counts);
  return text;
}

std::u16string applyPhrasePatterns(std::u16string text, LanguageCode target, const PhraseInserter& insert) {
  return applyPhrasePatterns(phrasePatternTable(), std::move(text), target, insert);
}

std::u16string renderPhrasePatterns(std::u16string_view text, LanguageCode target) {
  return applyPhrasePatterns(std::u16string(text), target);
}

std::string renderPhrasePatterns(std::string_view utf8, LanguageCode target) {
  // The temporary UTF-16 string lives until the end of the full expression, so the view of it
  // stays valid throughout the inner call.
  return toUtf8(renderPhrasePatterns(std::u16string_view(toUtf16(utf8)), target));
}

}  // namespace parlavista

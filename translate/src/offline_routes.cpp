// The three routes of the offline translator, over a view of the working
// entry list.
#include <parlavista/corrections.h>
#include <parlavista/lexicon.h>
#include <parlavista/lexicon_view.h>
#include <parlavista/normalize.h>
#include <parlavista/offline.h>
#include <parlavista/once.h>
#include <parlavista/phrases.h>
#include <parlavista/rules.h>
#include <parlavista/term_pattern.h>
#include <parlavista/term_stop_words.h>
#include <parlavista/term_tables.h>
#include <parlavista/text.h>
#include <parlavista/translation_tables.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <unordered_map>

namespace parlavista {

namespace offline {
namespace {

// Internal tokens that stand for lexicon terms while the word rules run.
struct OfflineToken {
  std::u16string ph;      // "__OFFTOK_" + n + "__"
  std::u16string target;  // the text put back at the end of the route
};
using OfflineTokenList = std::vector<OfflineToken>;

// ---------------------------------------------------------------------------
// Fixed tables, compiled once, each group the first time a route needs it: a
// one-shot translation compiles only the tables of its own route.

// One of the offline translator's rule files.
RuleTable offlineTable(std::string_view name) { return RuleTable::embedded(translationTables(), name); }

// A group of tables, compiled the first time it is asked for.
template <typename Group>
const Group& compiledOnce() {
  static const Group group;
  return group;
}

// The tables every route uses.
struct CommonRules {
  RuleTable punctuation = offlineTable("offline-punctuation.rules");
  rx::Regex slashPrefix = rx::Regex::fromLiteral("/^(\\/(?:w\\s+(?:\\*[^*]+\\*|\\S+)|p|g|k|a|b|s|m)\\s+)/i");
  rx::Regex bracketed = rx::Regex::fromLiteral("/^\\[[^\\]]+\\]$/");
};

struct FrenchToEnglishRules {
  RuleTable sentences = offlineTable("offline-fr-en-sentences.rules");
  RuleTable idioms = offlineTable("offline-fr-en-idioms.rules");
  RuleTable cleanup = offlineTable("offline-fr-en-cleanup.rules");
  RuleTable words = offlineTable("offline-fr-en-words.rules");
  RuleTable fixes = offlineTable("offline-fr-en-fixes.rules");
  rx::Regex djWord = rx::Regex::fromLiteral("/\\bdj\\b/gi");
};

struct EnglishToFrenchRules {
  RuleTable cleanup = offlineTable("offline-en-fr-cleanup.rules");
  RuleTable sentences = offlineTable("offline-en-fr-sentences.rules");
  RuleTable idioms = offlineTable("offline-en-fr-idioms.rules");
  RuleTable fixes = offlineTable("offline-en-fr-fixes.rules");
};

// The pairs with Spanish or Portuguese: their punctuation table, and the word
// table of each pair ("offline-<source>-<target>-words.rules"), each compiled
// the first time its pair is translated.
const RuleTable& pairPunctuation() {
  static const RuleTable table = offlineTable("offline-pair-punctuation.rules");
  return table;
}

const RuleTable& pairWords(LanguageCode source, LanguageCode target) {
  static std::array<OnceValue<RuleTable>, 16> slots;
  return slots[static_cast<std::size_t>(source) * 4 + static_cast<std::size_t>(target)].get([&] {
    return offlineTable("offline-" + std::string(languageName(source)) + "-" + std::string(languageName(target)) +
                        "-words.rules");
  });
}

// The id of `text` among `keys`, added when new: a literal set reports a key
// listed twice under its first id only.
std::uint32_t keyId(std::vector<std::u16string>& keys, std::unordered_map<std::u16string, std::uint32_t>& ids,
                    std::u16string text) {
  auto [it, added] = ids.try_emplace(text, static_cast<std::uint32_t>(keys.size()));
  if (added) keys.push_back(std::move(text));
  return it->second;
}

// A name of a fixed table with the shape of its pattern and its replacement.
// The pattern is compiled (and kept in the pattern store) the first time the
// name occurs in a line.
struct NameRule {
  std::u16string lower;  // the name lower-cased, for the substring check
  std::string_view name;
  TermShape shape;
  std::u16string replacement;
};

// Name rules in order, with their lower-cased names in one literal set.
struct NameRules {
  std::vector<NameRule> rules;
  std::vector<std::uint32_t> name;  // per rule: the id of its lower-cased name in `names`
  LiteralSet names;

  explicit NameRules(std::vector<NameRule> list) : rules(std::move(list)) {
    std::vector<std::u16string> keys;
    std::unordered_map<std::u16string, std::uint32_t> ids;
    for (const NameRule& rule : rules) name.push_back(keyId(keys, ids, rule.lower));
    names = LiteralSet(keys);
  }
};

NameRule nameRule(std::string_view name, TermShape shape, std::string_view replacement) {
  return NameRule{toLowerJs(toUtf16(name)), name, shape, toUtf16(replacement)};
}

// French to English: zones, then boss nicknames, then class names and nicknames.
const NameRules& frenchNameRules() {
  static const NameRules list = [] {
    std::vector<NameRule> out;
    for (const ZonePair& zone : ZoneTable) out.push_back(nameRule(zone.key, TermShape::Term, zone.en));
    for (const BossNicknamePair& boss : BossNicknameTable) out.push_back(nameRule(boss.key, TermShape::Term, boss.en));
    for (const ClassNicknamePair& row : ClassNicknameTable) {
      out.push_back(nameRule(row.key, TermShape::Word, row.en));
      for (std::string_view nickname : row.shortForms) out.push_back(nameRule(nickname, TermShape::Word, row.en));
    }
    return NameRules(std::move(out));
  }();
  return list;
}

// English to French: zones, bosses and classes back to their French names.
const NameRules& englishNameRules() {
  static const NameRules list = [] {
    std::vector<NameRule> out;
    for (const ZonePair& zone : ZoneTable) out.push_back(nameRule(zone.en, TermShape::Word, zone.key));
    for (const BossNicknamePair& boss : BossNicknameTable) out.push_back(nameRule(boss.en, TermShape::Word, boss.key));
    for (const ClassNicknamePair& row : ClassNicknameTable) out.push_back(nameRule(row.en, TermShape::Word, row.key));
    return NameRules(std::move(out));
  }();
  return list;
}

// Class names of every language, with the row's form for each target.
struct ClassNameRule {
  rx::Regex pattern;
  std::array<std::u16string, 4> forms;  // by LanguageCode
};

const std::vector<ClassNameRule>& classNameRules() {
  static const std::vector<ClassNameRule> list = [] {
    std::vector<ClassNameRule> out;
    for (const ClassRow& row : ClassTable) {
      std::vector<std::string_view> names{row.fr, row.en, row.es, row.pt};
      names.insert(names.end(), row.shortForms.begin(), row.shortForms.end());
      for (std::string_view name : names) {
        if (jsLength(name) < 3) continue;
        out.push_back(ClassNameRule{termBoundaryPattern(name),
                                    {toUtf16(row.fr), toUtf16(row.en), toUtf16(row.es), toUtf16(row.pt)}});
      }
    }
    return out;
  }();
  return list;
}

// Replaces every match of `pattern` by `replacement` (a replacement
// template), except a match lying inside a longer term of `enclosing`
// rendered otherwise. Returns the new text when something was replaced.
std::optional<std::u16string> replaceOutsideLongerTerms(const rx::Regex& pattern, const std::u16string& text,
                                                        std::u16string_view replacement, EnclosingTerms& enclosing) {
  bool replaced = false;
  auto out = pattern.replaceIfMatched(text, [&](const rx::Match& m) -> std::u16string {
    if (enclosing.encloses(m.subject, m.index(), m.end(), replacement)) return std::u16string(m.whole());
    replaced = true;
    return expandReplacement(m, replacement);
  });
  if (!replaced) return std::nullopt;
  return out;
}

// Applies each name rule whose name the lower-cased text holds, in order. The
// names held are found in one pass, and again after a rule has changed the text.
void applyNameRules(const NameRules& list, TermPatternStore& patterns, std::u16string& text,
                    EnclosingTerms&& enclosing = {}) {
  std::vector<bool> held(list.names.keyCount(), false);
  list.names.markOccurring(toLowerJs(text), held);
  for (std::size_t i = 0; i < list.rules.size(); ++i) {
    const NameRule& rule = list.rules[i];
    if (!rule.lower.empty() && !held[list.name[i]]) continue;
    if (auto out = replaceOutsideLongerTerms(*patterns.get(rule.shape, rule.name), text, rule.replacement, enclosing)) {
      text = std::move(*out);
      held.assign(held.size(), false);
      list.names.markOccurring(toLowerJs(text), held);
    }
  }
}

void apply(const RuleTable& table, std::u16string& text) { text = table.apply(std::move(text)); }

// ---------------------------------------------------------------------------
// Tokens and candidates

std::u16string tokenName(std::size_t n) { return u"__OFFTOK_" + toUtf16(std::to_string(n)) + u"__"; }

void replaceAll(std::u16string& text, std::u16string_view what, std::u16string_view with) {
  if (what.empty()) return;
  std::u16string out;
  std::size_t from = 0;
  for (std::size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, from)) {
    out.append(text, from, at - from);
    out.append(with);
    from = at + what.size();
  }
  if (from == 0) return;
  out.append(text, from);
  text = std::move(out);
}

void restoreTokens(std::u16string& text, const OfflineTokenList& tokens) {
  for (auto it = tokens.rbegin(); it != tokens.rend(); ++it) replaceAll(text, it->ph, it->target);
}

void sortLongestFirst(std::vector<TermCandidate>& candidates) {
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const TermCandidate& a, const TermCandidate& b) { return a.length > b.length; });
}

// What the lexicon steps of the routes work with.
struct RouteLexicon {
  const LexiconView& view;
  TermPatternStore& patterns;
  const LexiconEntry& entry(const TermCandidate& candidate) const { return view.entries()[candidate.entry]; }
};

// The candidates of a later lexicon step in the text as it stands now, with
// their pattern shape and their target, collected when a name first matches.
// `targetOf` gives an entry's target text in UTF-16 (the index keeps every
// entry's forms in UTF-16).
template <typename Candidates, typename TargetOf>
EnclosingTerms enclosingTerms(const RouteLexicon& lexicon, const std::u16string& text, Candidates candidatesOf,
                              TermShape shape, TargetOf targetOf) {
  return EnclosingTerms([&lexicon, lower = toLowerJs(text), candidatesOf, shape, targetOf](EnclosingTerms& terms) {
    for (const TermCandidate& candidate : candidatesOf(std::u16string_view(lower)))
      terms.add(lexicon.patterns.get(shape, candidate.form), std::u16string(targetOf(candidate.entry)));
  });
}

// Each candidate found in the text becomes a token standing for its target.
template <typename TargetOf>
void tokenize(const RouteLexicon& lexicon, std::u16string& text, std::vector<TermCandidate> candidates, TermShape shape,
              TargetOf targetOf, OfflineTokenList& tokens) {
  sortLongestFirst(candidates);
  for (const TermCandidate& candidate : candidates) {
    const std::shared_ptr<const rx::Regex> pattern = lexicon.patterns.get(shape, candidate.form);
    if (!pattern->test(text)) continue;
    tokens.push_back({tokenName(tokens.size()), std::u16string(targetOf(candidate.entry))});
    text = pattern->replaceLiteral(text, tokens.back().ph);
  }
}

// Dungeon names: every form of the walk that matches is replaced; the forms
// that may match are looked up again after each replacement.
template <typename FormsFrom, typename TargetOf>
void renderDungeons(const RouteLexicon& lexicon, std::u16string& text, TermShape shape, FormsFrom formsFrom,
                    TargetOf targetOf) {
  std::uint64_t from = 0;
  for (bool again = true; again;) {
    again = false;
    for (const TermCandidate& form : formsFrom(std::u16string_view(text), from)) {
      const std::shared_ptr<const rx::Regex> pattern = lexicon.patterns.get(shape, form.form);
      auto out = pattern->replaceIfMatched(text, std::u16string_view(targetOf(form.entry)));
      if (!out) continue;
      text = std::move(*out);
      from = form.order + 1;
      again = true;
      break;
    }
  }
}

// The capital rule: a line whose first character is its own upper-case form
// gets an upper-case first letter.
void applyCapital(std::u16string& text, std::u16string_view input) {
  if (text.empty() || input.empty()) return;
  const std::u16string_view first = input.substr(0, 1);
  if (toUpperJs(first) != first) return;
  text = toUpperJs(std::u16string_view(text).substr(0, 1)) + text.substr(1);
}

void finishPunctuation(std::u16string& text) {
  apply(compiledOnce<CommonRules>().punctuation, text);
  text = std::u16string(trimJs(text));
}

const RuleTable* pairRules(LanguageCode source, LanguageCode target, const RuleTable** second) {
  using L = LanguageCode;
  *second = nullptr;
  if (source == L::pt && target == L::fr) return &pairWords(L::pt, L::fr);
  if (source == L::es && target == L::fr) return &pairWords(L::es, L::fr);
  if (source == L::fr && target == L::es) return &pairWords(L::fr, L::es);
  if (source == L::fr && target == L::pt) return &pairWords(L::fr, L::pt);
  if (source == L::es && target == L::en) return &pairWords(L::es, L::en);
  if (source == L::pt && target == L::en) return &pairWords(L::pt, L::en);
  if (source == L::en && target == L::es) return &pairWords(L::en, L::es);
  if (source == L::en && target == L::pt) return &pairWords(L::en, L::pt);
  if (source == L::es && target == L::pt) {
    *second = &pairWords(L::en, L::pt);
    return &pairWords(L::es, L::en);
  }
  if (source == L::pt && target == L::es) {
    *second = &pairWords(L::en, L::es);
    return &pairWords(L::pt, L::en);
  }
  return nullptr;
}

bool containsAsciiNoCase(std::u16string_view text, std::u16string_view word) {
  if (word.size() > text.size()) return false;
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
    std::size_t j = 0;
    while (j < word.size()) {
      char16_t c = text[i + j];
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
      if (c != word[j]) break;
      ++j;
    }
    if (j == word.size()) return true;
  }
  return false;
}

// Whether the text could hold a French ("dj", "donjon") or English ("dungeon") dungeon phrase.
bool mayHoldFrenchDungeon(std::u16string_view text) {
  return containsAsciiNoCase(text, u"dj") || containsAsciiNoCase(text, u"donjon");
}

bool mayHoldEnglishDungeon(std::u16string_view text) { return containsAsciiNoCase(text, u"dungeon"); }

// `en` when it ends with "dungeon" (in any case), else `en` + " Dungeon".
std::u16string englishDungeonName(std::string_view en) {
  const std::u16string name = toUtf16(en);
  const std::u16string lower = toLowerJs(name);
  const std::u16string_view suffix = u"dungeon";
  if (lower.size() >= suffix.size() && std::u16string_view(lower).substr(lower.size() - suffix.size()) == suffix)
    return name;
  return name + u" Dungeon";
}

// ---------------------------------------------------------------------------
// Routes

// Pairs with Spanish or Portuguese.
std::u16string routeIberian(const RouteLexicon& lexicon, std::u16string text, LanguageCode source,
                            LanguageCode target) {
  text = renderPhrasePatterns(text, target);
  const auto targetForm = [&](std::uint32_t entry) { return lexicon.view.formUtf16(entry, target); };
  // A class name inside a longer lexicon term is left for the term.
  EnclosingTerms enclosing = enclosingTerms(
      lexicon, text, [&](std::u16string_view lower) { return lexicon.view.pairCandidates(lower, source, target); },
      TermShape::TermBracket, targetForm);
  for (const ClassNameRule& rule : classNameRules()) {
    if (auto out = replaceOutsideLongerTerms(rule.pattern, text, rule.forms[static_cast<int>(target)], enclosing))
      text = std::move(*out);
  }
  OfflineTokenList tokens;
  tokenize(lexicon, text, lexicon.view.pairCandidates(toLowerJs(text), source, target), TermShape::TermBracket,
           targetForm, tokens);
  const RuleTable* second = nullptr;
  if (const RuleTable* first = pairRules(source, target, &second)) apply(*first, text);
  if (second) apply(*second, text);
  restoreTokens(text, tokens);
  apply(pairPunctuation(), text);
  return std::u16string(trimJs(text));
}

// French to English.
std::u16string routeFrenchToEnglish(const RouteLexicon& lexicon, std::u16string text, std::u16string_view input) {
  const FrenchToEnglishRules& r = compiledOnce<FrenchToEnglishRules>();
  const auto english = [&](std::uint32_t entry) { return lexicon.view.formUtf16(entry, LanguageCode::en); };
  const bool templateApplied = r.sentences.applyFirstMatching(text);
  apply(r.idioms, text);
  text = renderPhrasePatterns(text, LanguageCode::en);
  // Zone, boss and class names inside a longer lexicon term are left for the term.
  applyNameRules(frenchNameRules(), lexicon.patterns, text,
                 enclosingTerms(
                     lexicon, text, [&](std::u16string_view lower) { return lexicon.view.frenchCandidates(lower); },
                     TermShape::Term, english));
  apply(r.cleanup, text);
  if (mayHoldFrenchDungeon(text))
    renderDungeons(
        lexicon, text, TermShape::FrenchDungeon,
        [&](std::u16string_view t, std::uint64_t from) { return lexicon.view.frenchDungeonForms(t, from); },
        [&](std::uint32_t entry) { return englishDungeonName(lexicon.view.entries()[entry].en); });
  if (auto out = r.djWord.replaceIfMatched(text, std::u16string_view(u"dungeon"))) text = std::move(*out);
  OfflineTokenList tokens;
  tokenize(lexicon, text, lexicon.view.frenchCandidates(toLowerJs(text)), TermShape::Term, english, tokens);
  if (!templateApplied) apply(r.sentences, text);
  apply(r.words, text);
  apply(r.fixes, text);
  restoreTokens(text, tokens);
  text = fixEnglishArticles(std::move(text));
  finishPunctuation(text);
  applyCapital(text, input);
  return text;
}

// English to French.
std::u16string routeEnglishToFrench(const RouteLexicon& lexicon, std::u16string text, std::u16string_view input) {
  const EnglishToFrenchRules& r = compiledOnce<EnglishToFrenchRules>();
  apply(r.cleanup, text);
  if (mayHoldEnglishDungeon(text))
    renderDungeons(
        lexicon, text, TermShape::EnglishDungeon,
        [&](std::u16string_view t, std::uint64_t from) { return lexicon.view.englishDungeonForms(t, from); },
        [&](std::uint32_t entry) {
          return u"donjon " + std::u16string(lexicon.view.formUtf16(entry, LanguageCode::fr));
        });
  apply(r.sentences, text);
  apply(r.fixes, text);
  apply(r.idioms, text);
  applyNameRules(englishNameRules(), lexicon.patterns, text);
  std::vector<TermCandidate> candidates = lexicon.view.englishCandidates(toLowerJs(text));
  sortLongestFirst(candidates);
  for (const TermCandidate& candidate : candidates) {
    const std::u16string_view french = lexicon.view.formUtf16(candidate.entry, LanguageCode::fr);
    if (auto out = lexicon.patterns.get(TermShape::Term, candidate.form)->replaceIfMatched(text, french))
      text = std::move(*out);
  }
  apply(r.sentences, text);
  apply(r.fixes, text);
  finishPunctuation(text);
  applyCapital(text, input);
  return text;
}

}  // namespace
}  // namespace offline

std::u16string translateOffline(const LexiconView& view, TermPatternStore& patterns, std::u16string_view input,
                                SourceLanguage sourceSetting, LanguageCode target) {
  using namespace offline;
  if (trimJs(input).empty()) return std::u16string(input);
  const std::optional<LanguageCode> source =
      sourceSetting.isAuto() ? detectSourceLanguage(input) : sourceSetting.code();
  if (*source == target) return std::u16string(input);
  const RouteLexicon lexicon{view, patterns};

  // Prefix: a slash command only.
  std::u16string_view line = trimJs(input);
  std::u16string prefix;
  std::u16string text(line);
  if (auto m = compiledOnce<CommonRules>().slashPrefix.exec(line)) {
    prefix = std::u16string(m->whole());
    text = std::u16string(trimJs(line.substr(m->end())));
  }

  // Whole-line answer.
  const bool bracketed = compiledOnce<CommonRules>().bracketed.test(text);
  const std::u16string key =
      bracketed ? toLowerJs(trimJs(std::u16string_view(text).substr(1, text.size() - 2))) : toLowerJs(text);
  if (auto entry = view.wholeLineAnswer(key, *source, target)) {
    const std::u16string answer(view.renderingUtf16(*entry, target));
    return prefix + (bracketed ? u"[" + answer + u"]" : answer);
  }

  // The language was settled above, on the whole input with its prefix; the
  // pipeline settles it on the message body instead, and each keeps its way.
  text = normalizeChat(std::move(text), *source);

  const auto iberian = [](LanguageCode l) { return l == LanguageCode::es || l == LanguageCode::pt; };
  if (iberian(*source) || iberian(target)) return prefix + routeIberian(lexicon, std::move(text), *source, target);
  if (*source == LanguageCode::fr) return prefix + routeFrenchToEnglish(lexicon, std::move(text), input);
  return prefix + routeEnglishToFrench(lexicon, std::move(text), input);
}

}  // namespace parlavista

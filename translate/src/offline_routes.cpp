// The three routes of the offline translator, over a view of the working
// entry list (offline_steps.h).
#include "offline_steps.h"

#include <parlavista/corrections.h>
#include <parlavista/lexicon.h>
#include <parlavista/normalize.h>
#include <parlavista/phrases.h>
#include <parlavista/rules.h>
#include <parlavista/term_pattern.h>
#include <parlavista/term_stop_words.h>
#include <parlavista/term_tables.h>
#include <parlavista/text.h>

#include <algorithm>
#include <array>
#include <unordered_map>

namespace parlavista::offline {

namespace {

// ---------------------------------------------------------------------------
// Fixed tables, compiled once.

struct OfflineRules {
  RuleTable frEnSentences{RuleTable::embedded("offline-fr-en-sentences.rules")};
  RuleTable frEnIdioms{RuleTable::embedded("offline-fr-en-idioms.rules")};
  RuleTable frEnCleanup{RuleTable::embedded("offline-fr-en-cleanup.rules")};
  RuleTable frEnWords{RuleTable::embedded("offline-fr-en-words.rules")};
  RuleTable enFrCleanup{RuleTable::embedded("offline-en-fr-cleanup.rules")};
  RuleTable enFrSentences{RuleTable::embedded("offline-en-fr-sentences.rules")};
  RuleTable enFrIdioms{RuleTable::embedded("offline-en-fr-idioms.rules")};
  RuleTable ptFrWords{RuleTable::embedded("offline-pt-fr-words.rules")};
  RuleTable esFrWords{RuleTable::embedded("offline-es-fr-words.rules")};
  RuleTable frEsWords{RuleTable::embedded("offline-fr-es-words.rules")};
  RuleTable frPtWords{RuleTable::embedded("offline-fr-pt-words.rules")};
  RuleTable esEnWords{RuleTable::embedded("offline-es-en-words.rules")};
  RuleTable ptEnWords{RuleTable::embedded("offline-pt-en-words.rules")};
  RuleTable enEsWords{RuleTable::embedded("offline-en-es-words.rules")};
  RuleTable enPtWords{RuleTable::embedded("offline-en-pt-words.rules")};

  // The fixed rows written into the routes themselves.
  RuleTable frEnFixes{
      RuleTable::parse("/\\bice\\s*creams?\\b/gi\t\"ice\"\n"
                       "/\\bmy\\s+person\\b/gi\t\"my character\"\n"
                       "/\\bthe\\s+DJ\\b/g\t\"the dungeon\"\n",
                       "offline French to English fixes")};
  RuleTable enFrFixes{
      RuleTable::parse("/\\bles\\s+des\\s+mobs\\b/gi\t\"les mobs\"\n"
                       "/\\bclean\\s+les\\s+des\\s+mobs\\b/gi\t\"clean les mobs\"\n"
                       "/\\bdes\\s+mobs\\s+Ravageurs\\b/gi\t\"mobs Ravageurs\"\n",
                       "offline English to French fixes")};
  RuleTable punctuation{
      RuleTable::parse("/\\s+,/g\t\",\"\n"
                       "/\\s+\\./g\t\".\"\n"
                       "/\\s+!/g\t\"!\"\n"
                       "/\\s+\\?/g\t\"?\"\n"
                       "/\\s{2,}/g\t\" \"\n",
                       "offline punctuation")};
  RuleTable pairPunctuation{
      RuleTable::parse("/\\s+,/g\t\",\"\n"
                       "/\\s{2,}/g\t\" \"\n",
                       "offline pair punctuation")};

  rx::Regex slashPrefix = rx::Regex::fromLiteral("/^(\\/(?:w\\s+(?:\\*[^*]+\\*|\\S+)|p|g|k|a|b|s|m)\\s+)/i");
  rx::Regex bracketed = rx::Regex::fromLiteral("/^\\[[^\\]]+\\]$/");
  rx::Regex djWord = rx::Regex::fromLiteral("/\\bdj\\b/gi");
};

const OfflineRules& rules() {
  static const OfflineRules r;
  return r;
}

// The id of `text` among `keys`, added when new: a literal set reports a key
// listed twice under its first id only.
std::uint32_t keyId(std::vector<std::u16string>& keys, std::unordered_map<std::u16string, std::uint32_t>& ids,
                    std::u16string text) {
  auto [it, added] = ids.try_emplace(text, static_cast<std::uint32_t>(keys.size()));
  if (added) keys.push_back(std::move(text));
  return it->second;
}

// A name of a fixed table with its pattern and replacement.
struct NameRule {
  std::u16string lower;  // the name lower-cased, for the substring check
  rx::Regex pattern;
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

std::string wordBoundaryPatternSource(std::string_view name) { return "\\b" + escapeRegExp(name) + "\\b"; }

std::string termPatternSource(std::string_view name) { return "(?:^|\\b)" + escapeRegExp(name) + "(?=\\s|$|[.,?!])"; }

NameRule nameRule(std::string_view name, std::string source, std::string_view replacement) {
  return NameRule{toLowerJs(toUtf16(name)), rx::Regex::compile(source, "gi"), toUtf16(replacement)};
}

// French to English: zones, then boss nicknames, then class names and nicknames.
const NameRules& frenchNameRules() {
  static const NameRules list = [] {
    std::vector<NameRule> out;
    for (const ZonePair& zone : ZoneTable) out.push_back(nameRule(zone.key, termPatternSource(zone.key), zone.en));
    for (const BossNicknamePair& boss : BossNicknameTable)
      out.push_back(nameRule(boss.key, termPatternSource(boss.key), boss.en));
    for (const ClassNicknamePair& row : ClassNicknameTable) {
      out.push_back(nameRule(row.key, wordBoundaryPatternSource(row.key), row.en));
      for (std::string_view nickname : row.shortForms)
        out.push_back(nameRule(nickname, wordBoundaryPatternSource(nickname), row.en));
    }
    return NameRules(std::move(out));
  }();
  return list;
}

// English to French: zones, bosses and classes back to their French names.
const NameRules& englishNameRules() {
  static const NameRules list = [] {
    std::vector<NameRule> out;
    for (const ZonePair& zone : ZoneTable)
      out.push_back(nameRule(zone.en, wordBoundaryPatternSource(zone.en), zone.key));
    for (const BossNicknamePair& boss : BossNicknameTable)
      out.push_back(nameRule(boss.en, wordBoundaryPatternSource(boss.en), boss.key));
    for (const ClassNicknamePair& row : ClassNicknameTable)
      out.push_back(nameRule(row.en, wordBoundaryPatternSource(row.en), row.key));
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

// Applies each name rule whose name the lower-cased text holds, in order. The
// names held are found in one pass, and again after a rule has changed the text.
void applyNameRules(const NameRules& list, std::u16string& text) {
  std::vector<bool> held(list.names.keyCount(), false);
  list.names.markOccurring(toLowerJs(text), held);
  for (std::size_t i = 0; i < list.rules.size(); ++i) {
    const NameRule& rule = list.rules[i];
    if (!rule.lower.empty() && !held[list.name[i]]) continue;
    if (auto out = rule.pattern.replaceIfMatched(text, std::u16string_view(rule.replacement))) {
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
                   [](const TermCandidate& a, const TermCandidate& b) { return a.form.size() > b.form.size(); });
}

// Each candidate found in the text becomes a token standing for its target.
void tokenize(const LexiconView& lexicon, std::u16string& text, std::vector<TermCandidate> candidates, Shape shape,
              OfflineTokenList& tokens) {
  sortLongestFirst(candidates);
  std::vector<std::shared_ptr<const rx::Regex>> holder;
  for (const TermCandidate& candidate : candidates) {
    const rx::Regex& pattern = lexicon.pattern(shape, candidate.form, holder);
    if (!pattern.test(text)) continue;
    tokens.push_back({tokenName(tokens.size()), candidate.target});
    text = pattern.replaceLiteral(text, tokens.back().ph);
  }
}

// Dungeon names: every form of the walk that matches is replaced; the forms
// that may match are looked up again after each replacement.
template <typename FormsFrom>
void renderDungeons(const LexiconView& lexicon, std::u16string& text, Shape shape, FormsFrom formsFrom) {
  std::vector<std::shared_ptr<const rx::Regex>> holder;
  std::uint64_t from = 0;
  for (bool again = true; again;) {
    again = false;
    for (const TermCandidate& form : formsFrom(std::u16string_view(text), from)) {
      const rx::Regex& pattern = lexicon.pattern(shape, form.form, holder);
      auto out = pattern.replaceIfMatched(text, std::u16string_view(form.target));
      if (!out) continue;
      text = std::move(*out);
      from = form.order + 1;
      again = true;
      break;
    }
    holder.clear();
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
  apply(rules().punctuation, text);
  text = std::u16string(trimJs(text));
}

const RuleTable* pairRules(LanguageCode source, LanguageCode target, const RuleTable** second) {
  const OfflineRules& r = rules();
  using L = LanguageCode;
  *second = nullptr;
  if (source == L::pt && target == L::fr) return &r.ptFrWords;
  if (source == L::es && target == L::fr) return &r.esFrWords;
  if (source == L::fr && target == L::es) return &r.frEsWords;
  if (source == L::fr && target == L::pt) return &r.frPtWords;
  if (source == L::es && target == L::en) return &r.esEnWords;
  if (source == L::pt && target == L::en) return &r.ptEnWords;
  if (source == L::en && target == L::es) return &r.enEsWords;
  if (source == L::en && target == L::pt) return &r.enPtWords;
  if (source == L::es && target == L::pt) {
    *second = &r.enPtWords;
    return &r.esEnWords;
  }
  if (source == L::pt && target == L::es) {
    *second = &r.enEsWords;
    return &r.ptEnWords;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Routes

// Pairs with Spanish or Portuguese.
std::u16string routeIberian(const LexiconView& lexicon, std::u16string text, LanguageCode source, LanguageCode target) {
  text = renderPhrasePatterns(text, target);
  for (const ClassNameRule& rule : classNameRules()) {
    if (auto out = rule.pattern.replaceIfMatched(text, std::u16string_view(rule.forms[static_cast<int>(target)])))
      text = std::move(*out);
  }
  OfflineTokenList tokens;
  tokenize(lexicon, text, lexicon.candidatesForPair(toLowerJs(text), source, target), Shape::TermBracket, tokens);
  const RuleTable* second = nullptr;
  if (const RuleTable* first = pairRules(source, target, &second)) apply(*first, text);
  if (second) apply(*second, text);
  restoreTokens(text, tokens);
  apply(rules().pairPunctuation, text);
  return std::u16string(trimJs(text));
}

// French to English.
std::u16string routeFrenchToEnglish(const LexiconView& lexicon, std::u16string text, std::u16string_view input) {
  const OfflineRules& r = rules();
  const bool templateApplied = r.frEnSentences.applyFirstMatching(text);
  apply(r.frEnIdioms, text);
  text = renderPhrasePatterns(text, LanguageCode::en);
  applyNameRules(frenchNameRules(), text);
  apply(r.frEnCleanup, text);
  if (mayHoldFrenchDungeon(text))
    renderDungeons(lexicon, text, Shape::FrenchDungeon,
                   [&](std::u16string_view t, std::uint64_t from) { return lexicon.frenchDungeonForms(t, from); });
  if (auto out = r.djWord.replaceIfMatched(text, std::u16string_view(u"dungeon"))) text = std::move(*out);
  OfflineTokenList tokens;
  tokenize(lexicon, text, lexicon.frenchCandidates(toLowerJs(text)), Shape::Term, tokens);
  if (!templateApplied) apply(r.frEnSentences, text);
  apply(r.frEnWords, text);
  apply(r.frEnFixes, text);
  restoreTokens(text, tokens);
  text = fixEnglishArticles(std::move(text));
  finishPunctuation(text);
  applyCapital(text, input);
  return text;
}

// English to French.
std::u16string routeEnglishToFrench(const LexiconView& lexicon, std::u16string text, std::u16string_view input) {
  const OfflineRules& r = rules();
  apply(r.enFrCleanup, text);
  if (mayHoldEnglishDungeon(text))
    renderDungeons(lexicon, text, Shape::EnglishDungeon,
                   [&](std::u16string_view t, std::uint64_t from) { return lexicon.englishDungeonForms(t, from); });
  apply(r.enFrSentences, text);
  apply(r.enFrFixes, text);
  apply(r.enFrIdioms, text);
  applyNameRules(englishNameRules(), text);
  std::vector<TermCandidate> candidates = lexicon.englishCandidates(toLowerJs(text));
  sortLongestFirst(candidates);
  std::vector<std::shared_ptr<const rx::Regex>> holder;
  for (const TermCandidate& candidate : candidates) {
    const rx::Regex& pattern = lexicon.pattern(Shape::Term, candidate.form, holder);
    if (auto out = pattern.replaceIfMatched(text, std::u16string_view(candidate.target))) text = std::move(*out);
  }
  apply(r.enFrSentences, text);
  apply(r.enFrFixes, text);
  finishPunctuation(text);
  applyCapital(text, input);
  return text;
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

}  // namespace

// ---------------------------------------------------------------------------
// Shared helpers

std::string shapeSource(Shape shape, std::u16string_view form) {
  const std::string e = escapeRegExp(toUtf8(form));
  switch (shape) {
    case Shape::TermBracket: return "(?:^|\\b)" + e + "(?=\\s|$|[.,?!\\]])";
    case Shape::Term: return "(?:^|\\b)" + e + "(?=\\s|$|[.,?!])";
    case Shape::FrenchDungeon:
      return "(?:^|\\b)(?:dj|donjon)(?:\\s+(?:du|de\\s+la|des|de\\s+l['']|d['']|de))?\\s+" + e + "(?=\\s|$|[-.,?!/])";
    case Shape::EnglishDungeon: return "(?:^|\\b)" + e + "\\s+dungeon(?=\\s|$|[-.,?!/])";
  }
  return e;
}

std::u16string formOf(std::string_view utf8) { return toUtf16(utf8); }

bool isLevelForm(std::u16string_view k) {
  static const rx::Regex level = rx::Regex::fromLiteral("/^(?:niveau|level|nivel|nível)\\s+\\d+$/i");
  return level.test(k);
}

std::u16string englishDungeonName(std::string_view en) {
  const std::u16string name = toUtf16(en);
  const std::u16string lower = toLowerJs(name);
  const std::u16string_view suffix = u"dungeon";
  if (lower.size() >= suffix.size() && std::u16string_view(lower).substr(lower.size() - suffix.size()) == suffix)
    return name;
  return name + u" Dungeon";
}

bool mayHoldFrenchDungeon(std::u16string_view text) {
  return containsAsciiNoCase(text, u"dj") || containsAsciiNoCase(text, u"donjon");
}

bool mayHoldEnglishDungeon(std::u16string_view text) { return containsAsciiNoCase(text, u"dungeon"); }

std::u16string translateWith(const LexiconView& lexicon, std::u16string_view input, std::string_view sourceSetting,
                             LanguageCode target) {
  if (trimJs(input).empty()) return std::u16string(input);
  std::optional<LanguageCode> source = parseLanguageCode(sourceSetting);
  if (!source && sourceSetting == "auto") source = detectSourceLanguage(input);
  if (!source || *source == target) return std::u16string(input);

  // Prefix: a slash command only.
  std::u16string_view line = trimJs(input);
  std::u16string prefix;
  std::u16string text(line);
  if (auto m = rules().slashPrefix.exec(line)) {
    prefix = std::u16string(m->whole());
    text = std::u16string(trimJs(line.substr(m->end())));
  }

  // Whole-line answer.
  const bool bracketed = rules().bracketed.test(text);
  const std::u16string key =
      bracketed ? toLowerJs(trimJs(std::u16string_view(text).substr(1, text.size() - 2))) : toLowerJs(text);
  if (auto answer = lexicon.wholeLineAnswer(key, *source, target))
    return prefix + (bracketed ? u"[" + *answer + u"]" : *answer);

  switch (*source) {
    case LanguageCode::fr: text = normalizeFrenchChat(text); break;
    case LanguageCode::en: text = normalizeEnglishChat(text); break;
    case LanguageCode::es: text = normalizeIberianChat(text, "es"); break;
    case LanguageCode::pt: text = normalizeIberianChat(text, "pt"); break;
  }

  const auto iberian = [](LanguageCode l) { return l == LanguageCode::es || l == LanguageCode::pt; };
  if (iberian(*source) || iberian(target)) return prefix + routeIberian(lexicon, std::move(text), *source, target);
  if (*source == LanguageCode::fr) return prefix + routeFrenchToEnglish(lexicon, std::move(text), input);
  return prefix + routeEnglishToFrench(lexicon, std::move(text), input);
}

}  // namespace parlavista::offline

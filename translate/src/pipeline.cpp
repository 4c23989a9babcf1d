#include "parlavista/pipeline.h"

#include "entry_forms.h"

#include "parlavista/chat_prefix.h"
#include "parlavista/corrections.h"
#include "parlavista/services.h"
#include "parlavista/term_index.h"
#include "parlavista/term_pattern.h"
#include "parlavista/term_stop_words.h"
#include "parlavista/translate_error.h"
#include "parlavista/working_entries.h"

#include <parlavista/engine_error.h>
#include <parlavista/mt_cache.h>
#include <parlavista/normalize.h>
#include <parlavista/phrases.h>
#include <parlavista/regex.h>
#include <parlavista/term_tables.h>
#include <parlavista/text.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace parlavista {

namespace {

// --- patterns of the line-level steps ----------------------------------------

const rx::Regex& wholeBracketPattern() {
  static const rx::Regex pattern = rx::Regex::fromLiteral(R"re(/^\[[^\]]+\]$/)re");
  return pattern;
}
const rx::Regex& coordinatesPattern() {
  static const rx::Regex pattern = rx::Regex::fromLiteral(R"re(/\[\s*-?\d+\s*,\s*-?\d+\s*\]/g)re");
  return pattern;
}
const rx::Regex& percentVariablePattern() {
  static const rx::Regex pattern = rx::Regex::fromLiteral(R"re(/%[a-zA-Z0-9_]+%/g)re");
  return pattern;
}
const rx::Regex& bracketedSpanPattern() {
  static const rx::Regex pattern = rx::Regex::fromLiteral(R"re(/\[([^\]]+)\]/g)re");
  return pattern;
}
const rx::Regex& bracketWordPattern() {
  static const rx::Regex pattern = rx::Regex::fromLiteral(R"re(/^(?:pl|b8|b4|xp|pvm|pvp|ava|fm)$/i)re");
  return pattern;
}
const rx::Regex& quantityPrefixPattern() {
  static const rx::Regex pattern = rx::Regex::fromLiteral(R"re(/^(\d+\s*x?\s*|\s*x\s*\d+\s*)/i)re");
  return pattern;
}
const rx::Regex& quantitySuffixPattern() {
  static const rx::Regex pattern = rx::Regex::fromLiteral(R"re(/(\s*x\s*\d+|\s+\d+)$/i)re");
  return pattern;
}
const rx::Regex& levelFormPattern() {
  static const rx::Regex pattern = rx::Regex::fromLiteral(R"re(/^(?:niveau|level|nivel|n[ií]vel)\s+\d+$/i)re");
  return pattern;
}

// The four shapes of a dungeon phrase around a term E, in the order they are
// tried: French, English, Spanish, Portuguese.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kDungeonShapes = {{
    {R"re((?:^|\b)(?:dj|donjon)(?:\s+(?:du|de\s+la|des|de\s+l['']|d['']|de))?\s+)re", R"re((?=\s|$|[-.,?!/]))re"},
    {R"re((?:^|\b))re", R"re(\s+dungeon(?=\s|$|[-.,?!/]))re"},
    {R"re((?:^|\b)(?:mazmorra|mazmo)(?:\s+(?:de\s+la|del|de))?\s+)re", R"re((?=\s|$|[-.,?!/]))re"},
    {R"re((?:^|\b)(?:calabou[çc]o|cala)(?:\s+(?:do|da|de))?\s+)re", R"re((?=\s|$|[-.,?!/]))re"},
}};

// --- compiled term patterns ----------------------------------------------------

// Patterns built from terms depend on the term only: each is compiled the
// first time a line needs it and kept for later lines. The store is bounded;
// when full it starts over (patterns already handed out stay alive).
class TermPatternStore {
 public:
  using Shapes = std::array<rx::Regex, 4>;

  std::shared_ptr<const rx::Regex> boundary(std::string_view term) {
    return get(boundaries_, term, [&] { return std::make_shared<const rx::Regex>(termBoundaryPattern(term)); });
  }

  std::shared_ptr<const Shapes> dungeonShapes(std::string_view term) {
    return get(shapes_, term, [&] {
      const std::string escaped = escapeRegExp(term);
      auto compile = [&](std::size_t i) {
        return rx::Regex::compile(
            std::string(kDungeonShapes[i].first) + escaped + std::string(kDungeonShapes[i].second), "gi");
      };
      return std::make_shared<const Shapes>(Shapes{compile(0), compile(1), compile(2), compile(3)});
    });
  }

 private:
  static constexpr std::size_t kCapacity = 20000;

  template <typename T, typename Make>
  std::shared_ptr<const T> get(std::unordered_map<std::string, std::shared_ptr<const T>>& map, std::string_view term,
                               Make make) {
    {
      std::lock_guard lock(mutex_);
      if (auto it = map.find(std::string(term)); it != map.end()) return it->second;
    }
    std::shared_ptr<const T> made = make();
    std::lock_guard lock(mutex_);
    if (map.size() >= kCapacity) map.clear();
    return map.try_emplace(std::string(term), std::move(made)).first->second;
  }

  std::mutex mutex_;
  std::unordered_map<std::string, std::shared_ptr<const rx::Regex>> boundaries_;
  std::unordered_map<std::string, std::shared_ptr<const Shapes>> shapes_;
};

TermPatternStore& termPatterns() {
  static TermPatternStore store;
  return store;
}

// --- languages and renderings ----------------------------------------------------

std::size_t languageIndex(LanguageCode code) { return static_cast<std::size_t>(code); }

// Whether a form of this field is compared with the key of a lookup for
// `source` (nullopt: "auto").
bool lookedUp(TermForm::Field field, std::optional<LanguageCode> source) {
  using Field = TermForm::Field;
  if (!source) return true;
  switch (*source) {
    case LanguageCode::fr: return field == Field::fr || field == Field::alias;
    case LanguageCode::en: return field == Field::en;
    case LanguageCode::es: return field == Field::es;
    case LanguageCode::pt: return field == Field::pt;
  }
  return false;
}

bool lowerEquals(std::string_view form, std::u16string_view key) {
  return !form.empty() && toLowerJs(toUtf16(form)) == key;
}

// The source-form match: whether the entry answers a lower-cased key.
bool answersKey(const LexiconEntry& entry, std::u16string_view key, std::optional<LanguageCode> source) {
  if (!source || *source == LanguageCode::fr) {
    if (lowerEquals(entry.fr, key)) return true;
    if (!source && (lowerEquals(entry.en, key) || lowerEquals(formIn(entry, LanguageCode::es), key) ||
                    lowerEquals(formIn(entry, LanguageCode::pt), key)))
      return true;
    for (std::string_view alias : entry.aliases())
      if (lowerEquals(alias, key)) return true;
    return false;
  }
  return lowerEquals(formIn(entry, *source), key);
}

// The first entry of the list that answers the key (every entry has a
// rendering: its `fr` at least).
const LexiconEntry* findAnswer(const EntryList& working, const TermIndex* index, std::u16string_view key,
                               std::optional<LanguageCode> source) {
  if (!index) {
    for (const LexiconEntry& entry : working)
      if (answersKey(entry, key, source)) return &entry;
    return nullptr;
  }
  // The key is trimmed, so a form equal to it is among the forms whose
  // trimmed text equals it.
  for (const TermForm& form : index->formsWithTrimmedLowerText(key)) {
    if (lookedUp(form.field, source) && lowerEquals(index->text(form), key)) return &working[form.entry];
  }
  return nullptr;
}

// --- protection ------------------------------------------------------------------

// Replaces every match of the pattern by a new placeholder whose target is
// `target`. Returns whether anything matched.
bool protect(std::u16string& text, const rx::Regex& pattern, PlaceholderTable& placeholders,
             const std::u16string& target) {
  auto rewritten = pattern.replaceIfMatched(text, [&](const rx::Match&) { return placeholders.add(target); });
  if (!rewritten) return false;
  text = std::move(*rewritten);
  return true;
}

// --- the built-in tables' terms -------------------------------------------------

// A list of terms from the built-in tables, each with the four forms of its
// row, and an automaton over the terms under flag-i folding to skip those
// that cannot match.
struct TableTerms {
  struct Term {
    std::string_view term;
    std::array<std::string_view, 4> forms;  // by LanguageCode
  };
  std::vector<Term> terms;
  LiteralSet set;

  void add(std::string_view term, std::array<std::string_view, 4> forms, std::size_t minLength) {
    if (jsLength(term) >= minLength) terms.push_back({term, forms});
  }
  void index() {
    std::vector<std::u16string> keys;
    for (const Term& t : terms) keys.push_back(rx::canonicalizeCase(toUtf16(t.term)));
    set = LiteralSet(keys);
  }
  // Which terms can match in `text`: all of them when searching literally.
  std::vector<bool> candidates(std::u16string_view text, TermSearch search) const {
    std::vector<bool> found(terms.size(), search == TermSearch::Literal);
    if (search == TermSearch::Indexed) set.markOccurring(rx::canonicalizeCase(text), found);
    return found;
  }
};

template <typename Row>
std::array<std::string_view, 4> formsOf(const Row& row) {
  return {row.fr, row.en, row.es, row.pt};
}

struct BuiltinTerms {
  TableTerms dungeonBosses, classes, bosses, families;
};

const BuiltinTerms& builtinTerms() {
  static const BuiltinTerms terms = [] {
    BuiltinTerms t;
    for (const BossRow& row : BossTable)
      for (std::string_view term : row.terms) t.dungeonBosses.add(term, formsOf(row), 2);
    for (const ClassRow& row : ClassTable) {
      for (std::string_view name : {row.fr, row.en, row.es, row.pt}) t.classes.add(name, formsOf(row), 3);
      for (std::string_view name : row.shortForms) t.classes.add(name, formsOf(row), 3);
    }
    for (const BossRow& row : BossTable)
      for (std::string_view term : row.terms) t.bosses.add(term, formsOf(row), 3);
    for (const FamilyNameRow& row : FamilyNameTable) {
      for (std::string_view term : row.plural.terms) t.families.add(term, formsOf(row.plural), 3);
      for (std::string_view term : row.singular.terms) t.families.add(term, formsOf(row.singular), 3);
    }
    for (TableTerms* list : {&t.dungeonBosses, &t.classes, &t.bosses, &t.families}) list->index();
    return t;
  }();
  return terms;
}

// Steps 12 to 14: each term's boundary pattern, protected with its row's form
// for the target.
void protectTableTerms(const TableTerms& list, std::u16string& text, PlaceholderTable& placeholders,
                       LanguageCode target, TermSearch search) {
  std::vector<bool> candidates = list.candidates(text, search);
  for (std::size_t i = 0; i < list.terms.size(); ++i) {
    if (!candidates[i]) continue;
    const TableTerms::Term& term = list.terms[i];
    if (protect(text, *termPatterns().boundary(term.term), placeholders, toUtf16(term.forms[languageIndex(target)])))
      candidates = list.candidates(text, search);
  }
}

// --- dungeon phrases (step 10) -----------------------------------------------------

std::u16string dungeonRendering(std::array<std::string_view, 4> forms, LanguageCode target) {
  switch (target) {
    case LanguageCode::fr: return u"donjon " + toUtf16(forms[0]);
    case LanguageCode::en: return toUtf16(forms[1]) + u" Dungeon";
    case LanguageCode::es: return u"Mazmorra " + toUtf16(forms[2]);
    case LanguageCode::pt: return u"Calabouço " + toUtf16(forms[3]);
  }
  return {};
}

// The item an entry of the working list makes: en falls back to fr, es and
// pt to en, then fr.
std::array<std::string_view, 4> dungeonItemForms(const LexiconEntry& entry) {
  const std::string_view en = !entry.en.empty() ? entry.en : entry.fr;
  auto orFallback = [&](std::string_view form) { return !form.empty() ? form : en; };
  return {entry.fr, en, orFallback(formIn(entry, LanguageCode::es)), orFallback(formIn(entry, LanguageCode::pt))};
}

bool isDungeonItem(const LexiconEntry& entry) {
  return entry.category == "boss" || entry.category == "monster" || entry.fr.find("Comte") != std::string_view::npos ||
         entry.fr.find("Nidas") != std::string_view::npos;
}

// Tries the four shapes of one term; returns whether any protected.
bool protectDungeonTerm(std::string_view term, const std::u16string& rendering, std::u16string& text,
                        PlaceholderTable& placeholders) {
  bool any = false;
  for (const rx::Regex& shape : *termPatterns().dungeonShapes(term))
    any = protect(text, shape, placeholders, rendering) || any;
  return any;
}

void protectDungeonPhrases(const EntryList& working, const TermIndex* index, std::u16string& text,
                           PlaceholderTable& placeholders, LanguageCode target, TermSearch search) {
  const TableTerms& bosses = builtinTerms().dungeonBosses;
  std::vector<bool> candidates = bosses.candidates(text, search);
  for (std::size_t i = 0; i < bosses.terms.size(); ++i) {
    if (!candidates[i]) continue;
    const TableTerms::Term& term = bosses.terms[i];
    if (protectDungeonTerm(term.term, dungeonRendering(term.forms, target), text, placeholders))
      candidates = bosses.candidates(text, search);
  }

  auto tryForm = [&](const LexiconEntry& entry, TermForm form) {
    const std::string_view term = formText(entry, form);
    if (term.empty() || jsLength(term) < 2) return false;
    return protectDungeonTerm(term, dungeonRendering(dungeonItemForms(entry), target), text, placeholders);
  };

  if (search == TermSearch::Literal) {
    for (std::uint32_t i = 0; i < working.size(); ++i) {
      const LexiconEntry& entry = working[i];
      if (!isDungeonItem(entry)) continue;
      for (TermForm::Field field : {TermForm::Field::fr, TermForm::Field::en, TermForm::Field::es, TermForm::Field::pt})
        tryForm(entry, {i, field, 0});
      for (std::size_t a = 0; a < entry.aliases().size(); ++a)
        tryForm(entry, {i, TermForm::Field::alias, static_cast<std::uint16_t>(a)});
    }
    return;
  }
  // Only the forms present in the text can match; after each protection the
  // text is asked again, and the walk goes on after the form just tried.
  std::vector<TermForm> forms = index->formsMatchingCaseless(text);
  for (std::size_t k = 0; k < forms.size();) {
    const TermForm form = forms[k];
    const LexiconEntry& entry = working[form.entry];
    if (isDungeonItem(entry) && tryForm(entry, form)) {
      forms = index->formsMatchingCaseless(text);
      k = static_cast<std::size_t>(std::upper_bound(forms.begin(), forms.end(), form) - forms.begin());
    } else {
      ++k;
    }
  }
}

// --- lexicon candidates (step 15) ---------------------------------------------------

struct Candidate {
  std::string_view cand;
  std::string_view target;
  std::size_t length;  // of cand, in UTF-16 units
};

// The candidate forms of an entry for `source`, in their order.
template <typename Fn>
void forEachCandidateForm(const LexiconEntry& entry, std::uint32_t i, std::optional<LanguageCode> source, Fn&& fn) {
  using Field = TermForm::Field;
  auto aliases = [&] {
    for (std::size_t a = 0; a < entry.aliases().size(); ++a)
      fn(TermForm{i, Field::alias, static_cast<std::uint16_t>(a)});
  };
  if (!source) {
    fn(TermForm{i, Field::fr, 0});
    aliases();
    fn(TermForm{i, Field::en, 0});
    fn(TermForm{i, Field::es, 0});
    fn(TermForm{i, Field::pt, 0});
  } else if (*source == LanguageCode::fr) {
    fn(TermForm{i, Field::fr, 0});
    aliases();
  } else {
    fn(TermForm{i, *source == LanguageCode::en ? Field::en : *source == LanguageCode::es ? Field::es : Field::pt, 0});
  }
}

std::vector<Candidate> collectCandidates(const EntryList& working, const TermIndex* index, std::u16string_view lower,
                                         std::optional<LanguageCode> source, LanguageCode target) {
  std::vector<Candidate> candidates;
  auto consider = [&](const LexiconEntry& entry, std::string_view targetForm, TermForm form) {
    const std::string_view text = formText(entry, form);
    if (text.empty()) return;
    const std::size_t length = jsLength(text);
    if (length < 3) return;
    const std::u16string lowered = toLowerJs(toUtf16(text));
    const std::u16string_view k = trimJs(lowered);
    const std::string kUtf8 = toUtf8(k);
    if (isTermStopWord(kUtf8)) return;
    if (levelFormPattern().test(k)) return;
    if (entry.context_sensitive && k.find(u' ') == std::u16string_view::npos) return;
    if (lower.find(k) == std::u16string_view::npos) return;
    candidates.push_back({text, targetForm, length});
  };
  if (!index) {
    for (std::uint32_t i = 0; i < working.size(); ++i) {
      const LexiconEntry& entry = working[i];
      const std::string_view targetForm = formIn(entry, target);
      if (targetForm.empty()) continue;
      forEachCandidateForm(entry, i, source, [&](TermForm form) { consider(entry, targetForm, form); });
    }
  } else {
    // The forms present in the text, taken entry by entry in the order the
    // source gives them.
    const std::vector<TermForm> present = index->formsInLowerText(lower);
    for (std::size_t k = 0; k < present.size();) {
      const std::uint32_t i = present[k].entry;
      std::size_t end = k;
      while (end < present.size() && present[end].entry == i) ++end;
      const LexiconEntry& entry = working[i];
      const std::string_view targetForm = formIn(entry, target);
      if (!targetForm.empty()) {
        forEachCandidateForm(entry, i, source, [&](TermForm form) {
          if (std::binary_search(present.begin() + k, present.begin() + end, form)) consider(entry, targetForm, form);
        });
      }
      k = end;
    }
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.length > b.length; });
  return candidates;
}

std::optional<LanguageCode> parseSource(std::string_view source) {
  if (source == "auto") return std::nullopt;
  if (auto code = parseLanguageCode(source)) return code;
  throw TranslateError(TranslateErrorCode::UnknownLanguage, "unknown source language \"" + std::string(source) + "\"");
}

std::u16string normalizeFor(std::u16string_view text, std::optional<LanguageCode> source) {
  const LanguageCode language = source ? *source : detectSourceLanguage(text);
  switch (language) {
    case LanguageCode::fr: return normalizeFrenchChat(text);
    case LanguageCode::en: return normalizeEnglishChat(text);
    case LanguageCode::es: return normalizeIberianChat(text, "es");
    case LanguageCode::pt: return normalizeIberianChat(text, "pt");
  }
  return std::u16string(text);
}

constexpr const char* kMalformedText = "text is not well-formed UTF-8";

std::u16string withoutWhitespace(std::u16string_view text) {
  std::u16string out;
  for (char16_t unit : text)
    if (!isJsWhitespace(unit)) out += unit;
  return out;
}

}  // namespace

PreparedChatLine prepareChatLine(std::u16string_view text, const EntryList& working, const TermIndex* index,
                                 std::string_view source, LanguageCode target, ChatLineOptions options,
                                 TermSearch search) {
  const std::optional<LanguageCode> sourceCode = parseSource(source);
  if (search == TermSearch::Literal) index = nullptr;
  PreparedChatLine line;
  line.text = std::u16string(text);

  // 1. Nothing to translate.
  if (trimJs(text).empty() || sourceCode == target) return line;

  // 3. Chat prefix.
  ChatPrefixSplit split = splitChatPrefix(text);
  if (split.body.empty()) return line;
  line.prefix = std::move(split.prefix);
  std::u16string& work = line.text;
  work = std::move(split.body);

  // 4. Without the lexicon the body goes out as it is.
  if (!options.useLexicon) {
    line.outcome = PreparedChatLine::Outcome::NoLexicon;
    return line;
  }

  // 5. A line that is one lexicon term.
  {
    const bool bracketed = wholeBracketPattern().test(std::u16string_view(work));
    const std::u16string key =
        bracketed ? toLowerJs(trimJs(std::u16string_view(work).substr(1, work.size() - 2))) : toLowerJs(work);
    if (const LexiconEntry* entry = findAnswer(working, index, key, sourceCode)) {
      const std::u16string rendering = toUtf16(renderingFor(*entry, target));
      line.outcome = PreparedChatLine::Outcome::Answered;
      line.text = line.prefix + (bracketed ? u"[" + rendering + u"]" : rendering);
      return line;
    }
  }
  line.outcome = PreparedChatLine::Outcome::Request;
  PlaceholderTable& placeholders = line.placeholders;

  // 6. Map coordinates.
  work = coordinatesPattern().replace(
      work, [&](const rx::Match& m) { return placeholders.add(withoutWhitespace(m.whole())); });
  // 7. Percent variables.
  work = percentVariablePattern().replace(
      work, [&](const rx::Match& m) { return placeholders.add(std::u16string(m.whole())); });
  // 8. Bracketed spans: chat words, then item links with their quantity marks.
  work = bracketedSpanPattern().replace(work, [&](const rx::Match& m) -> std::u16string {
    const std::u16string_view inner = trimJs(m.group(1));
    if (bracketWordPattern().test(inner)) return placeholders.add(u"[" + toUpperJs(inner) + u"]");
    std::u16string_view quantityPrefix, quantitySuffix, name = inner;
    if (auto q = quantityPrefixPattern().exec(inner); q && q->whole().size() < inner.size()) {
      quantityPrefix = q->whole();
      name = trimJs(inner.substr(q->end()));
    } else if (auto s = quantitySuffixPattern().exec(inner); s && s->whole().size() < inner.size()) {
      quantitySuffix = s->whole();
      name = trimJs(inner.substr(0, s->index()));
    }
    if (const LexiconEntry* entry = findAnswer(working, index, toLowerJs(name), sourceCode)) {
      return placeholders.add(u"[" + std::u16string(quantityPrefix) + toUtf16(renderingFor(*entry, target)) +
                              std::u16string(quantitySuffix) + u"]");
    }
    return std::u16string(m.whole());
  });

  // 9. Normalization.
  work = normalizeFor(work, sourceCode);

  // 10. Dungeon phrases.
  protectDungeonPhrases(working, index, work, placeholders, target, search);

  // 11. Chat phrases.
  work = applyPhrasePatterns(std::move(work), target,
                             [&](const PhraseMatch& match) { return placeholders.add(match.rendering); });

  // 12 to 14. Class, boss and family names.
  const BuiltinTerms& builtin = builtinTerms();
  protectTableTerms(builtin.classes, work, placeholders, target, search);
  protectTableTerms(builtin.bosses, work, placeholders, target, search);
  protectTableTerms(builtin.families, work, placeholders, target, search);

  // 15. Lexicon terms, longest first.
  const std::u16string lower = toLowerJs(work);
  for (const Candidate& candidate : collectCandidates(working, index, lower, sourceCode, target))
    protect(work, *termPatterns().boundary(candidate.cand), placeholders, toUtf16(candidate.target));
  return line;
}

std::u16string finishChatLine(const PreparedChatLine& prepared, std::u16string_view translated,
                              LanguageCode resultLanguage) {
  std::u16string text = prepared.placeholders.restore(std::u16string(translated));
  text = correctTranslation(std::move(text), resultLanguage);
  return prepared.prefix + std::u16string(trimJs(text));
}

std::string chatLineCacheKey(const PreparedChatLine& prepared, std::string_view source, LanguageCode target) {
  const std::string text = toUtf8(prepared.text);
  if (prepared.outcome == PreparedChatLine::Outcome::NoLexicon) return mtCacheKeyWithoutLexicon(source, target, text);
  return mtCacheKeyWithLexicon(source, target, text);
}

void translateChatLine(Services& services, std::string_view text, std::shared_ptr<const EntryList> entries,
                       std::string_view source, LanguageCode target, ChatLineOptions options, ChatLineCallback done) {
  parseSource(source);
  // Text that is not well-formed UTF-8 cannot be sent: without the lexicon
  // that is the caller's error; with it, a line that needs a request gives
  // nothing.
  const bool sendable = isValidUtf8(text);
  const std::u16string input = toUtf16(text);
  const std::shared_ptr<const EntryList> working = services.workingEntries(entries);
  std::shared_ptr<const TermIndex> index;
  if (options.useLexicon) index = services.termIndex(working);
  auto prepared = std::make_shared<PreparedChatLine>(
      prepareChatLine(input, *working, index.get(), source, target, options, TermSearch::Indexed));

  switch (prepared->outcome) {
    case PreparedChatLine::Outcome::Unchanged: done({std::string(text), std::nullopt}); return;
    case PreparedChatLine::Outcome::Answered: done({toUtf8(prepared->text), std::nullopt}); return;
    case PreparedChatLine::Outcome::NoLexicon: {
      // An error while forming the request reaches the caller.
      if (!sendable) throw TranslateError(TranslateErrorCode::BadText, "the text is not well-formed UTF-8");
      services.requestCachedMachineTranslation(chatLineCacheKey(*prepared, source, target), toUtf8(prepared->text),
                                               source, target, [prepared, done](MtOutcome result) {
                                                 if (!result) return done({std::nullopt, result.failure()});
                                                 done({toUtf8(prepared->prefix) + result->text, std::nullopt});
                                               });
      return;
    }
    case PreparedChatLine::Outcome::Request:
      if (!sendable) return done({std::nullopt, MtFailure{MtFailureCode::MalformedText, 0, kMalformedText}});
      break;
  }
  // From the request on, any error gives nothing. `done` is called once,
  // whether the answer comes from the cache (at once) or later.
  auto called = std::make_shared<std::atomic<bool>>(false);
  auto finish = [prepared, done, called](MtOutcome result) {
    ChatLineOutcome out;
    if (!result) {
      out.failure = result.failure();
    } else {
      try {
        out.text = toUtf8(finishChatLine(*prepared, toUtf16(result->text), result->effectiveTarget));
      } catch (const std::exception& e) {
        out.failure = MtFailure{MtFailureCode::UnreadableAnswer, 0, std::string("unreadable answer: ") + e.what()};
      }
    }
    if (!called->exchange(true)) done(std::move(out));
  };
  try {
    services.requestCachedMachineTranslation(chatLineCacheKey(*prepared, source, target), toUtf8(prepared->text),
                                             source, target, finish);
  } catch (const EngineError& e) {
    if (!called->exchange(true)) {
      const MtFailureCode code =
          e.code() == EngineErrorCode::MalformedText ? MtFailureCode::MalformedText : MtFailureCode::Network;
      done({std::nullopt, MtFailure{code, 0, e.what()}});
    }
  } catch (const std::exception& e) {
    if (!called->exchange(true)) done({std::nullopt, MtFailure{MtFailureCode::Network, 0, e.what()}});
  }
}

std::future<std::optional<std::string>> translateChatLine(Services& services, std::string_view text,
                                                          std::shared_ptr<const EntryList> entries,
                                                          std::string_view source, LanguageCode target,
                                                          ChatLineOptions options) {
  auto promise = std::make_shared<std::promise<std::optional<std::string>>>();
  auto future = promise->get_future();
  translateChatLine(services, text, std::move(entries), source, target, options,
                    [promise](ChatLineOutcome result) { promise->set_value(std::move(result.text)); });
  return future;
}

}  // namespace parlavista

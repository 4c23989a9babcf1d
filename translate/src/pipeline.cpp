#include "parlavista/pipeline.h"

#include "chat_markup.h"
#include "parlavista/chat_prefix.h"
#include "parlavista/corrections.h"
#include "parlavista/lexicon_view.h"
#include "parlavista/services.h"
#include "parlavista/term_pattern.h"
#include "parlavista/translate_error.h"

#include <parlavista/engine_error.h>
#include <parlavista/literal_set.h>
#include <parlavista/mt_cache.h>
#include <parlavista/normalize.h>
#include <parlavista/phrases.h>
#include <parlavista/regex.h>
#include <parlavista/term_tables.h>
#include <parlavista/text.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <stdexcept>
#include <vector>

namespace parlavista {

namespace {

// --- patterns of the line-level stages ----------------------------------------

struct LinePatterns {
  rx::Regex wholeBracket = rx::Regex::fromLiteral(R"re(/^\[[^\]]+\]$/)re");
  rx::Regex bracketWord = rx::Regex::fromLiteral(R"re(/^(?:pl|b8|b4|xp|pvm|pvp|ava|fm)$/i)re");
  rx::Regex quantityPrefix = rx::Regex::fromLiteral(R"re(/^(\d+\s*x?\s*|\s*x\s*\d+\s*)/i)re");
  rx::Regex quantitySuffix = rx::Regex::fromLiteral(R"re(/(\s*x\s*\d+|\s+\d+)$/i)re");
};

const LinePatterns& linePatterns() {
  static const LinePatterns patterns;
  return patterns;
}

// --- protection ------------------------------------------------------------------

// Replaces every match of the pattern by a new placeholder whose target is
// `target`. Returns whether anything matched.
bool protect(std::u16string& text, const rx::Regex& pattern, PlaceholderTable& placeholders,
             std::u16string_view target) {
  auto rewritten =
      pattern.replaceIfMatched(text, [&](const rx::Match&) { return placeholders.add(std::u16string(target)); });
  if (!rewritten) return false;
  text = std::move(*rewritten);
  return true;
}

// The answer of the lexicon to a whole line or a bracket's contents (a
// trimmed, lower-cased key): the first answering entry's rendering. An empty
// key answers nothing.
std::optional<std::u16string> answerOf(const LexiconView& lexicon, std::u16string_view key, SourceLanguage source,
                                       LanguageCode target) {
  if (key.empty()) return std::nullopt;
  const std::optional<std::uint32_t> entry = lexicon.wholeLineAnswer(key, source, target);
  if (!entry) return std::nullopt;
  return std::u16string(lexicon.renderingUtf16(*entry, target));
}

// --- the built-in tables' terms -------------------------------------------------

// The four forms of a row, by LanguageCode, in UTF-16.
using RowForms = std::array<std::u16string, 4>;

// A list of terms from the built-in tables, each with the four forms of its
// row, and an automaton over the terms under flag-i folding to skip those
// that cannot match.
struct TableTerms {
  struct Term {
    std::string_view term;
    RowForms forms;
  };
  std::vector<Term> terms;
  LiteralSet set;

  void add(std::string_view term, const RowForms& forms, std::size_t minLength) {
    if (jsLength(term) >= minLength) terms.push_back({term, forms});
  }
  void index() {
    std::vector<std::u16string> keys;
    for (const Term& t : terms) keys.push_back(rx::canonicalizeCase(toUtf16(t.term)));
    set = LiteralSet(keys);
  }
  // Which terms can match in `text`.
  std::vector<bool> candidates(std::u16string_view text) const {
    std::vector<bool> found(terms.size(), false);
    set.markOccurring(rx::canonicalizeCase(text), found);
    return found;
  }
};

template <typename Row>
RowForms formsOf(const Row& row) {
  return {toUtf16(row.fr), toUtf16(row.en), toUtf16(row.es), toUtf16(row.pt)};
}

struct BuiltinTerms {
  TableTerms dungeonBosses, classes, bosses, families;
};

const BuiltinTerms& builtinTerms() {
  static const BuiltinTerms terms = [] {
    BuiltinTerms t;
    for (const BossRow& row : BossTable) {
      const RowForms forms = formsOf(row);
      for (std::string_view term : row.terms) t.dungeonBosses.add(term, forms, 2);
    }
    for (const ClassRow& row : ClassTable) {
      const RowForms forms = formsOf(row);
      for (std::string_view name : {row.fr, row.en, row.es, row.pt}) t.classes.add(name, forms, 3);
      for (std::string_view name : row.shortForms) t.classes.add(name, forms, 3);
    }
    for (const BossRow& row : BossTable) {
      const RowForms forms = formsOf(row);
      for (std::string_view term : row.terms) t.bosses.add(term, forms, 3);
    }
    for (const FamilyNameRow& row : FamilyNameTable) {
      const RowForms plural = formsOf(row.plural), singular = formsOf(row.singular);
      for (std::string_view term : row.plural.terms) t.families.add(term, plural, 3);
      for (std::string_view term : row.singular.terms) t.families.add(term, singular, 3);
    }
    for (TableTerms* list : {&t.dungeonBosses, &t.classes, &t.bosses, &t.families}) list->index();
    return t;
  }();
  return terms;
}

// Stage 11: each term's boundary pattern, protected with its row's form for
// the target, except where the match lies inside a longer lexicon term
// rendered otherwise (the lexicon step protects that term whole).
void protectTableTerms(const TableTerms& list, std::u16string& text, PlaceholderTable& placeholders,
                       LanguageCode target, TermPatternStore& patterns, EnclosingTerms& enclosing) {
  std::vector<bool> candidates = list.candidates(text);
  for (std::size_t i = 0; i < list.terms.size(); ++i) {
    if (!candidates[i]) continue;
    const TableTerms::Term& term = list.terms[i];
    const std::u16string& rendering = term.forms[static_cast<std::size_t>(target)];
    bool protectedAny = false;
    auto rewritten =
        patterns.get(TermShape::Boundary, term.term)->replaceIfMatched(text, [&](const rx::Match& m) -> std::u16string {
          if (enclosing.encloses(m.subject, m.index(), m.end(), rendering)) return std::u16string(m.whole());
          protectedAny = true;
          return placeholders.add(rendering);
        });
    if (!protectedAny) continue;
    text = std::move(*rewritten);
    candidates = list.candidates(text);
  }
}

// The lexicon terms of stage 12 that `text` holds, with their renderings,
// collected when a name first matches.
EnclosingTerms enclosingTerms(const LexiconView& lexicon, std::u16string_view text, SourceLanguage source,
                              LanguageCode target, TermPatternStore& patterns) {
  return EnclosingTerms([&lexicon, lower = toLowerJs(text), source, target, &patterns](EnclosingTerms& terms) {
    for (const TermCandidate& candidate : lexicon.chatLineCandidates(lower, source, target))
      terms.add(patterns.get(TermShape::Boundary, candidate.form),
                std::u16string(lexicon.formUtf16(candidate.entry, target)));
  });
}

// --- dungeon phrases (stage 9) -----------------------------------------------------

std::u16string dungeonRendering(std::u16string_view form, LanguageCode target) {
  switch (target) {
    case LanguageCode::fr: return u"donjon " + std::u16string(form);
    case LanguageCode::en: return std::u16string(form) + u" Dungeon";
    case LanguageCode::es: return u"Mazmorra " + std::u16string(form);
    case LanguageCode::pt: return u"Calabouço " + std::u16string(form);
  }
  return {};
}

// The item an entry of the working list makes, its form for the target: en
// falls back to fr, es and pt to en, then fr.
std::u16string_view dungeonItemForm(const LexiconView& lexicon, std::uint32_t entry, LanguageCode target) {
  const std::u16string_view fr = lexicon.formUtf16(entry, LanguageCode::fr);
  if (target == LanguageCode::fr) return fr;
  const std::u16string_view en = lexicon.formUtf16(entry, LanguageCode::en);
  const std::u16string_view enOrFr = !en.empty() ? en : fr;
  if (target == LanguageCode::en) return enOrFr;
  const std::u16string_view own = lexicon.formUtf16(entry, target);
  return !own.empty() ? own : enOrFr;
}

// Tries the four shapes of one term; returns whether any protected.
bool protectDungeonTerm(std::string_view term, std::u16string_view rendering, std::u16string& text,
                        PlaceholderTable& placeholders, TermPatternStore& patterns) {
  bool any = false;
  for (TermShape shape : kDungeonShapes)
    any = protect(text, *patterns.get(shape, term), placeholders, rendering) || any;
  return any;
}

void protectDungeonPhrases(const LexiconView& lexicon, std::u16string& text, PlaceholderTable& placeholders,
                           LanguageCode target, TermPatternStore& patterns) {
  const TableTerms& bosses = builtinTerms().dungeonBosses;
  std::vector<bool> candidates = bosses.candidates(text);
  for (std::size_t i = 0; i < bosses.terms.size(); ++i) {
    if (!candidates[i]) continue;
    const TableTerms::Term& term = bosses.terms[i];
    if (protectDungeonTerm(term.term, dungeonRendering(term.forms[static_cast<std::size_t>(target)], target), text,
                           placeholders, patterns))
      candidates = bosses.candidates(text);
  }
  // The forms that may match are asked again after each protection, and the
  // walk goes on after the form just tried.
  std::uint64_t from = 0;
  for (bool again = true; again;) {
    again = false;
    for (const TermCandidate& form : lexicon.chatLineDungeonForms(text, from)) {
      if (protectDungeonTerm(form.form, dungeonRendering(dungeonItemForm(lexicon, form.entry, target), target), text,
                             placeholders, patterns)) {
        from = form.order + 1;
        again = true;
        break;
      }
    }
  }
}

// --- stages around normalization ---------------------------------------------------

constexpr const char* kMalformedText = "text is not well-formed UTF-8";

std::u16string withoutWhitespace(std::u16string_view text) {
  std::u16string out;
  for (char16_t unit : text)
    if (!isJsWhitespace(unit)) out += unit;
  return out;
}

}  // namespace

PreparedChatLine prepareChatLine(std::u16string_view text, const LexiconView& lexicon, TermPatternStore& patterns,
                                 SourceLanguage source, LanguageCode target, ChatLineOptions options) {
  const LinePatterns& p = linePatterns();
  PreparedChatLine line;
  line.text = std::u16string(text);

  // 1. Nothing to translate.
  if (trimJs(text).empty() || source == target) return line;

  // 2. Chat prefix.
  ChatPrefixSplit split = splitChatPrefix(text);
  if (split.body.empty()) return line;
  line.prefix = std::move(split.prefix);
  std::u16string& work = line.text;
  work = std::move(split.body);

  // 3. Without the lexicon the body goes out as it is.
  if (!options.useLexicon) {
    line.outcome = PreparedChatLine::Outcome::NoLexicon;
    return line;
  }

  // 4. A line that is one lexicon term.
  {
    const bool bracketed = p.wholeBracket.test(std::u16string_view(work));
    const std::u16string key =
        bracketed ? toLowerJs(trimJs(std::u16string_view(work).substr(1, work.size() - 2))) : toLowerJs(work);
    if (auto rendering = answerOf(lexicon, key, source, target)) {
      line.outcome = PreparedChatLine::Outcome::Answered;
      line.text = line.prefix + (bracketed ? u"[" + *rendering + u"]" : *rendering);
      return line;
    }
  }
  line.outcome = PreparedChatLine::Outcome::Request;
  PlaceholderTable& placeholders = line.placeholders;

  // 5. Map coordinates.
  const detail::ChatMarkupPatterns& markup = detail::chatMarkupPatterns();
  work = markup.coordinates.replace(work,
                                    [&](const rx::Match& m) { return placeholders.add(withoutWhitespace(m.whole())); });
  // 6. Percent variables.
  work = markup.percentVariable.replace(
      work, [&](const rx::Match& m) { return placeholders.add(std::u16string(m.whole())); });
  // 7. Bracketed spans: chat words, then item links with their quantity marks.
  work = markup.bracketedSpan.replace(work, [&](const rx::Match& m) -> std::u16string {
    const std::u16string_view inner = trimJs(m.group(1));
    if (p.bracketWord.test(inner)) return placeholders.add(u"[" + toUpperJs(inner) + u"]");
    std::u16string_view quantityPrefix, quantitySuffix, name = inner;
    if (auto q = p.quantityPrefix.exec(inner); q && q->whole().size() < inner.size()) {
      quantityPrefix = q->whole();
      name = trimJs(inner.substr(q->end()));
    } else if (auto s = p.quantitySuffix.exec(inner); s && s->whole().size() < inner.size()) {
      quantitySuffix = s->whole();
      name = trimJs(inner.substr(0, s->index()));
    }
    if (auto rendering = answerOf(lexicon, toLowerJs(name), source, target)) {
      return placeholders.add(u"[" + std::u16string(quantityPrefix) + *rendering + std::u16string(quantitySuffix) +
                              u"]");
    }
    return std::u16string(m.whole());
  });

  // 8. Normalization, in the source language or, for "auto", the language
  // detected in the body as it stands now.
  const LanguageCode language = source.isAuto() ? detectSourceLanguage(work) : *source.code();
  work = normalizeChat(std::move(work), language);

  // 9. Dungeon phrases.
  protectDungeonPhrases(lexicon, work, placeholders, target, patterns);

  // 10. Chat phrases.
  work = applyPhrasePatterns(std::move(work), target,
                             [&](const PhraseMatch& match) { return placeholders.add(match.rendering); });

  // 11. Class, boss and family names, each left alone inside a longer
  // lexicon term the line holds now.
  const BuiltinTerms& builtin = builtinTerms();
  EnclosingTerms enclosing = enclosingTerms(lexicon, work, source, target, patterns);
  protectTableTerms(builtin.classes, work, placeholders, target, patterns, enclosing);
  protectTableTerms(builtin.bosses, work, placeholders, target, patterns, enclosing);
  protectTableTerms(builtin.families, work, placeholders, target, patterns, enclosing);

  // 12. Lexicon terms, longest first.
  std::vector<TermCandidate> candidates = lexicon.chatLineCandidates(toLowerJs(work), source, target);
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const TermCandidate& a, const TermCandidate& b) { return a.length > b.length; });
  for (const TermCandidate& candidate : candidates) {
    protect(work, *patterns.get(TermShape::Boundary, candidate.form), placeholders,
            lexicon.formUtf16(candidate.entry, target));
  }
  return line;
}

PreparedChatLine prepareChatLine(Services& services, std::u16string_view text,
                                 const std::shared_ptr<const EntryList>& entries, SourceLanguage source,
                                 LanguageCode target, ChatLineOptions options) {
  if (!options.useLexicon) {
    // The lexicon is not consulted: no index to build.
    const auto none = indexedLexicon(nullptr);
    return prepareChatLine(text, *none, services.termPatterns(), source, target, options);
  }
  const auto lexicon = indexedLexicon(services.termIndex(services.workingEntries(entries)));
  return prepareChatLine(text, *lexicon, services.termPatterns(), source, target, options);
}

std::u16string finishChatLine(const PreparedChatLine& prepared, std::u16string_view translated,
                              LanguageCode resultLanguage, RestorePatterns& restorePatterns) {
  // 14. Restoration.
  std::u16string text = prepared.placeholders.restore(std::u16string(translated), restorePatterns);
  // 15. Corrections.
  text = correctTranslation(std::move(text), resultLanguage);
  // 16. The prefix in front of the trimmed result.
  return prepared.prefix + std::u16string(trimJs(text));
}

std::string chatLineCacheKey(const PreparedChatLine& prepared, SourceLanguage source, LanguageCode target) {
  const std::string text = toUtf8(prepared.text);
  if (prepared.outcome == PreparedChatLine::Outcome::NoLexicon) return mtCacheKeyWithoutLexicon(source, target, text);
  return mtCacheKeyWithLexicon(source, target, text);
}

void translateChatLine(Services& services, std::string_view text, std::shared_ptr<const EntryList> entries,
                       SourceLanguage source, LanguageCode target, ChatLineOptions options, ChatLineCallback done) {
  // Text that is not well-formed UTF-8 cannot be sent: without the lexicon
  // that is the caller's error; with it, a line that needs a request gives
  // nothing.
  const bool sendable = isValidUtf8(text);
  auto prepared =
      std::make_shared<PreparedChatLine>(prepareChatLine(services, toUtf16(text), entries, source, target, options));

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
  // 13. The machine translation. From the request on, any error gives
  // nothing. `done` is called once, whether the answer comes from the cache
  // (at once) or later.
  auto called = std::make_shared<std::atomic<bool>>(false);
  RestorePatterns& restorePatterns = services.restorePatterns();
  auto finish = [prepared, done, called, &restorePatterns](MtOutcome result) {
    ChatLineOutcome out;
    if (!result) {
      out.failure = result.failure();
    } else {
      try {
        out.text = toUtf8(finishChatLine(*prepared, toUtf16(result->text), result->effectiveTarget, restorePatterns));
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
                                                          SourceLanguage source, LanguageCode target,
                                                          ChatLineOptions options) {
  auto promise = std::make_shared<std::promise<std::optional<std::string>>>();
  auto future = promise->get_future();
  translateChatLine(services, text, std::move(entries), source, target, options,
                    [promise](ChatLineOutcome result) { promise->set_value(std::move(result.text)); });
  return future;
}

}  // namespace parlavista

#include <parlavista/normalize.h>
#include <parlavista/per_thread.h>
#include <parlavista/regex.h>
#include <parlavista/row_prefilter.h>
#include <parlavista/rule_registry.h>
#include <parlavista/rules.h>
#include <parlavista/text.h>

#include "chat_normalization.h"

#include <array>
#include <optional>
#include <vector>

namespace parlavista {

// ---------------------------------------------------------------------------
// Computed replacements

ComputedReplacements frenchChatComputedReplacements() {
  return {
      // «cherche / recrute / reste / prends / trouve (N) glace(s)»: «glace» means
      // a free place in a group here. Only the first «glace»/«glaces» of the
      // match becomes «places»; the verb and the count stay as written.
      {"firstGlaceToPlaces",
       [](const rx::Match& m) {
         static const rx::Regex glace = rx::Regex::compile("glaces?", "i");
         return glace.replace(m.whole(), std::u16string_view(u"places"));
       }},
  };
}

ComputedReplacements portugueseChatComputedReplacements() {
  return {
      // «inv» / «invi», optionally followed by «por favor» or «pfv».
      {"inviteWithOptionalPlease",
       [](const rx::Match& m) {
         static const rx::Regex please = rx::Regex::compile("por\\s+favor|pfv", "i");
         return std::u16string(please.test(m.whole()) ? u"convida por favor" : u"convida");
       }},
  };
}

namespace {

struct ChatTables {
  ChatRuleTable english{"english-chat.rules"};
  ChatRuleTable french{"french-chat.rules"};
  ChatRuleTable iberianCommon{"iberian-chat-common.rules"};
  ChatRuleTable spanish{"iberian-chat-es.rules"};
  ChatRuleTable portuguese{"iberian-chat-pt.rules"};
};

// The chat tables, compiled once on first use (thread-safe static init).
const ChatTables& tables() {
  static const ChatTables compiled;
  return compiled;
}

std::u16string runTable(const RuleTable& table, std::u16string text) {
  if (text.empty()) return {};
  return table.apply(std::move(text));
}

std::u16string normalizeIberian(std::u16string text, std::string_view language) {
  if (language == "pt") return runTable(tables().portuguese.get(), std::move(text));
  if (language == "es") return runTable(tables().spanish.get(), std::move(text));
  return runTable(tables().iberianCommon.get(), std::move(text));
}

// ---------------------------------------------------------------------------
// Source-language detection

// Accent and punctuation tests. Each adds its bonus at most once, in this
// order. A test with an inner pattern runs only when its gate matches.
struct CharacterTestRow {
  const char* gate;
  const char* inner;  // nullptr: the gate alone decides
  LanguageCode language;
  double bonus;
};
// The two tables keep one row per line: the differential tests read them from
// this file.
// clang-format off
constexpr CharacterTestRow kCharacterTests[] = {
    {R"re(/[¿¡ñ]/i)re", nullptr, LanguageCode::es, 4},
    {R"re(/[ãõ]/i)re", nullptr, LanguageCode::pt, 4},
    {R"re(/[ç]/i)re", R"re(/(?:ça|garçon|façon)/i)re", LanguageCode::fr, 3},
    {R"re(/[ç]/i)re", R"re(/(?:calabouço|prospecção|redução|poço|forjalança|caça)/i)re", LanguageCode::pt, 4},
    {R"re(/[éèêàù]/i)re", nullptr, LanguageCode::fr, 1.5},
};

// Weighted word lists: every match (global, left to right, no overlaps) adds
// the weight to its language.
struct WordListRow {
  LanguageCode language;
  double weight;
  const char* pattern;
};
constexpr WordListRow kWordLists[] = {
    {LanguageCode::fr, 2, R"re(/\b(?:je|tu|on|nous|vous|ils|elles|ça|sa|c'est|j'ai|jai|chui|chuis|jsuis|jss|kelkun|qqun|qqn)\b/g)re"},
    {LanguageCode::fr, 2, R"re(/\b(?:svp|stp|bjr|slt|mrc|tkt|dsl|bcp|pck|pk|pr|dj|donjon|cherche|recrute|vends|ach[eè]te)\b/g)re"},
    {LanguageCode::fr, 2, R"re(/\b(?:qui\s+(?:pour|veut|est|g[eè]re)|taper|avec|sans|dans|pour|chez|quoi|combien|glaces?)\b/g)re"},
    {LanguageCode::en, 2, R"re(/\b(?:the|and|for|with|from|without|this|that|you|are|i'm|im|we|they|who|what|where)\b/g)re"},
    {LanguageCode::en, 2, R"re(/\b(?:lf|lfg|lfm|wtb|wts|wtt|looking|spots?|carry|dungeon|pls|plz|thx|ty|np|omw|idk|anyone|melee|destroyers?)\b/g)re"},
    {LanguageCode::es, 2.2, R"re(/\b(?:busco|recluto|mazmorra|mazmos?|reca|recas|recaudadores?|porfa|xfa|grax|grasias|gracias|hola|wenas|bnas)\b/g)re"},
    {LanguageCode::es, 2.2, R"re(/\b(?:quien|qui[eé]n|kien|kn|alguien|cupos?|plazas?|llaves?|manojo|tmb|dnd|para|con|sin|estoy|toy|vamos|puedo|pasa|pasar)\b/g)re"},
    {LanguageCode::es, 2.2, R"re(/\b(?:jalat[oó]|yopuka|ocra|zurcar[aá]k|anutrof|aniripsa|sacr[oó]grito|tymador|selotrop|hipermago|dragocerdo|roble|maxilubo|devastadores?)\b/g)re"},
    {LanguageCode::pt, 2.2, R"re(/\b(?:procuro|recruto|calabou[cç]o|calas?|vaga|vagas|vlw|valeu|obg|obgd|obrigad[oa]|pfv|blz|flw|tmj|tbm|aki|cmg|ctg)\b/g)re"},
    {LanguageCode::pt, 2.2, R"re(/\b(?:voc[eê]s?|vcs?|pra|pro|pros|pras|quem|qm|topa|algm|algu[eé]m|ngm|kd|cad[eê]|bora|não|nao|com|sem|muito|mto|mt|coletor|coletores)\b/g)re"},
    {LanguageCode::pt, 2.2, R"re(/\b(?:papatudo|ladino|kilorf|forjalan[cç]a|kwentro|glurseleste|carvalho\s+mole|mulobo|drag[aã]o-?porco|urs[oó]baros?|pinguins?)\b/g)re"},
};
// clang-format on

struct CompiledDetection {
  struct CharacterTest {
    rx::Regex gate;
    std::optional<rx::Regex> inner;
    LanguageCode language;
    double bonus;
  };
  struct WordList {
    rx::Regex regex;
    LanguageCode language;
    double weight;
  };
  std::vector<CharacterTest> characterTests;
  std::vector<WordList> wordLists;
  // Rows: the character tests' gates, then the word lists.
  RowPrefilter prefilter;

  CompiledDetection() {
    for (const CharacterTestRow& row : kCharacterTests) {
      characterTests.push_back({rx::Regex::fromLiteral(row.gate),
                                row.inner ? std::optional<rx::Regex>(rx::Regex::fromLiteral(row.inner)) : std::nullopt,
                                row.language, row.bonus});
    }
    for (const WordListRow& row : kWordLists) {
      wordLists.push_back({rx::Regex::fromLiteral(row.pattern), row.language, row.weight});
    }
    std::vector<const rx::Regex*> patterns;
    for (const CharacterTest& test : characterTests) patterns.push_back(&test.gate);
    for (const WordList& list : wordLists) patterns.push_back(&list.regex);
    prefilter = RowPrefilter(patterns);
  }
};

const CompiledDetection& detection() {
  static const CompiledDetection compiled;
  return compiled;
}

}  // namespace

namespace {

// Detection over the lower-cased text.
LanguageCode detectInLowerCase(std::u16string_view lower) {
  // Lower-casing leaves white space as it is.
  if (trimJs(lower).empty()) return LanguageCode::fr;
  const CompiledDetection& d = detection();

  std::array<double, 4> score{};  // indexed by LanguageCode: fr, en, es, pt
  auto add = [&](LanguageCode language, double amount) { score[static_cast<std::size_t>(language)] += amount; };

  RowPrefilter::Scan scan(d.prefilter, true);
  std::size_t row = 0;
  for (const auto& test : d.characterTests) {
    if (!scan.mayMatch(row++, lower) || !test.gate.test(lower)) continue;
    if (test.inner && !test.inner->test(lower)) continue;
    add(test.language, test.bonus);
  }
  for (const auto& list : d.wordLists) {
    const std::size_t at = row++;
    if (!scan.mayMatch(at, lower)) continue;
    const std::size_t n = list.regex.countMatches(lower, scan.lastLiteralEnd(at));
    if (n) add(list.language, static_cast<double>(n) * list.weight);
  }

  LanguageCode best = LanguageCode::fr;
  for (LanguageCode candidate : {LanguageCode::en, LanguageCode::es, LanguageCode::pt}) {
    if (score[static_cast<std::size_t>(candidate)] > score[static_cast<std::size_t>(best)]) best = candidate;
  }
  return best;
}

// The lower-cased line, in a buffer each thread keeps from line to line.
struct LowerCaseBuffer {
  std::u16string text;
};

}  // namespace

LanguageCode detectSourceLanguage(std::u16string_view text) {
  std::u16string& lower = perThread<LowerCaseBuffer>().text;
  toLowerJs(text, lower);
  return detectInLowerCase(lower);
}

LanguageCode detectSourceLanguage(std::string_view text) {
  std::u16string& lower = perThread<LowerCaseBuffer>().text;
  toLowerJs(text, lower);
  return detectInLowerCase(lower);
}

// ---------------------------------------------------------------------------
// Normalizers

std::u16string normalizeEnglishChat(std::u16string_view text) {
  return runTable(tables().english.get(), std::u16string(text));
}
std::string normalizeEnglishChat(std::string_view text) {
  return text.empty() ? std::string() : toUtf8(runTable(tables().english.get(), toUtf16(text)));
}

std::u16string normalizeFrenchChat(std::u16string_view text) {
  return runTable(tables().french.get(), std::u16string(text));
}
std::string normalizeFrenchChat(std::string_view text) {
  return text.empty() ? std::string() : toUtf8(runTable(tables().french.get(), toUtf16(text)));
}

std::u16string normalizeIberianChat(std::u16string_view text, std::string_view language) {
  return normalizeIberian(std::u16string(text), language);
}
std::string normalizeIberianChat(std::string_view text, std::string_view language) {
  return text.empty() ? std::string() : toUtf8(normalizeIberian(toUtf16(text), language));
}

std::u16string normalizeChat(std::u16string text, LanguageCode language) {
  switch (language) {
    case LanguageCode::fr: return runTable(tables().french.get(), std::move(text));
    case LanguageCode::en: return runTable(tables().english.get(), std::move(text));
    case LanguageCode::es: return normalizeIberian(std::move(text), "es");
    case LanguageCode::pt: return normalizeIberian(std::move(text), "pt");
  }
  return text;
}

NormalizationResult normalizeChat(std::string_view text, SourceLanguage language) {
  const LanguageCode code = language.isAuto() ? detectSourceLanguage(text) : *language.code();
  // The line is decoded once and moved through its table.
  return {toUtf8(normalizeChat(toUtf16(text), code)), code};
}

}  // namespace parlavista

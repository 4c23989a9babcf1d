// The term index against the literal algorithm it replaces: its searches
// against plain substring search and the regex layer's flag i, and whole lines
// prepared with the index against lines prepared by trying every form of every
// entry (literal_lexicon.h), on the differential corpora and on lines made of
// lexicon forms.
#include "literal_lexicon.h"

#include <parlavista/lexicon_view.h>
#include <parlavista/literal_set.h>
#include <parlavista/pipeline.h>
#include <parlavista/regex.h>
#include <parlavista/services.h>
#include <parlavista/term_index.h>
#include <parlavista/term_pattern.h>
#include <parlavista/term_stop_words.h>
#include <parlavista/text.h>

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace parlavista {
namespace {

std::vector<std::string> corpusLines() {
  std::vector<std::string> lines;
  for (const char* name : {"chat-samples.txt", "chat-lines.txt", "phrase-lines.txt", "sample-lines.txt"}) {
    std::ifstream in(std::string(DIFFERENTIAL_CORPUS) + "/" + name);
    EXPECT_TRUE(in) << name;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  return lines;
}

std::shared_ptr<const EntryList> shippedEntries() {
  static const std::shared_ptr<const EntryList> list = [] {
    Services services(ServicesOptions{.datasets = nullptr, .warn = nullptr, .mt = {}});
    return services.lexicon()->entries;
  }();
  return list;
}

TEST(LiteralSet, ReportsEveryOccurrenceLikeAPlainSearch) {
  std::mt19937 random(7);
  const std::u16string alphabet = u"abcé É";
  auto randomText = [&](std::size_t max) {
    std::u16string s;
    const std::size_t n = random() % max;
    for (std::size_t i = 0; i < n; ++i) s += alphabet[random() % alphabet.size()];
    return s;
  };
  for (int round = 0; round < 200; ++round) {
    std::vector<std::u16string> keys;
    for (int k = 0; k < 20; ++k) keys.push_back(randomText(5));
    const LiteralSet set(keys);
    const std::u16string text = randomText(40);
    std::multiset<std::pair<std::size_t, std::size_t>> found, expected;  // (first id of the key, end)
    set.forEachOccurrence(text, [&](std::uint32_t id, std::size_t end) { found.insert({id, end}); });
    for (std::size_t id = 0; id < keys.size(); ++id) {
      if (keys[id].empty() || std::find(keys.begin(), keys.begin() + id, keys[id]) != keys.begin() + id) continue;
      for (std::size_t at = text.find(keys[id]); at != std::u16string::npos; at = text.find(keys[id], at + 1))
        expected.insert({id, at + keys[id].size()});
    }
    ASSERT_EQ(found, expected) << "round " << round;
  }
}

// An entry list of one entry per form, every form as its French form.
std::shared_ptr<const EntryList> entriesOf(const std::vector<std::u16string>& forms) {
  auto list = std::make_shared<EntryList>();
  for (const std::u16string& form : forms) {
    LexiconEntry entry;
    entry.fr = list->keep(toUtf8(form));
    entry.en = list->keep("x");
    list->push_back(entry);
  }
  return list;
}

// The forms reported by the index, as their entries (one form per entry here).
std::set<std::uint32_t> reported(const TermIndex& index, const std::vector<TermIndex::FormId>& forms) {
  std::set<std::uint32_t> entries;
  for (TermIndex::FormId form : forms)
    if (index.form(form).field == TermForm::Field::fr) entries.insert(index.form(form).entry);
  return entries;
}

// Keys that begin one another, over a small alphabet, against plain substring
// search of every key, and exact lookups against plain comparison.
TEST(TermIndex, FindsEveryKeyLikeAPlainSearch) {
  std::mt19937 random(5);
  const std::u16string alphabet(u"abé \0", 5);  // U+0000 too: "\0a" is not "a"
  auto randomText = [&](std::size_t max) {
    std::u16string s;
    const std::size_t n = random() % max;
    for (std::size_t i = 0; i < n; ++i) s += alphabet[random() % alphabet.size()];
    return s;
  };
  for (int round = 0; round < 300; ++round) {
    std::vector<std::u16string> forms;
    for (int k = 0; k < 30; ++k) forms.push_back(randomText(6));
    const auto list = entriesOf(forms);
    const TermIndex index(list);
    const std::u16string text = randomText(30);
    std::vector<TermIndex::FormId> found;
    index.formsInLowerText(text, found);
    std::set<std::uint32_t> expected, exact;
    for (std::uint32_t i = 0; i < forms.size(); ++i) {
      const std::u16string key(trimJs(forms[i]));
      if (text.find(key) != std::u16string::npos) expected.insert(i);
      if (forms[i] == trimJs(text)) exact.insert(i);
    }
    ASSERT_EQ(reported(index, found), expected) << "round " << round << ": " << toUtf8(text);
    index.formsWithLowerText(trimJs(text), found);
    ASSERT_EQ(reported(index, found), exact) << "round " << round << ": " << toUtf8(text);
    // Each form's own text, which the index holds.
    for (const std::u16string& form : forms) {
      const std::u16string_view key = trimJs(form);
      std::set<std::uint32_t> same;
      for (std::uint32_t i = 0; i < forms.size(); ++i)
        if (forms[i] == key) same.insert(i);
      index.formsWithLowerText(key, found);
      ASSERT_EQ(reported(index, found), same) << "round " << round << ": " << toUtf8(form);
    }
  }
}

// Each entry's forms in UTF-16, as the lexicon steps render them: the same
// units as converting the form there and then, for every entry of the shipped
// lexicon and for forms beyond U+FFFF, with bytes that are not UTF-8, empty or
// absent.
TEST(TermIndex, KeepsEveryEntrysFormsInUtf16) {
  auto odd = std::make_shared<EntryList>();
  const std::vector<std::array<std::optional<std::string>, 4>> rows = {
      {"Dofus Émeraude", "Emerald Dofus", std::nullopt, std::nullopt},
      {"\xF0\x9F\x90\x89 dragon", "", "a\xC3",
       "b\xFF\xFE"
       "c"},
      {"", "x", "", "Calabouço"},
  };
  for (const auto& row : rows) {
    LexiconEntry entry;
    entry.fr = odd->keep(*row[0]);
    entry.en = odd->keep(*row[1]);
    if (row[2]) entry.es = odd->keep(*row[2]);
    if (row[3]) entry.pt = odd->keep(*row[3]);
    odd->push_back(entry);
  }
  for (const auto& list : {std::shared_ptr<const EntryList>(odd), shippedEntries()}) {
    const TermIndex index(list);
    const auto lexicon = indexedLexicon(std::make_shared<const TermIndex>(list));
    for (std::uint32_t i = 0; i < list->size(); ++i) {
      for (LanguageCode language : {LanguageCode::fr, LanguageCode::en, LanguageCode::es, LanguageCode::pt}) {
        ASSERT_EQ(index.formUtf16(i, language), toUtf16(formIn((*list)[i], language))) << i;
        ASSERT_EQ(lexicon->renderingUtf16(i, language), toUtf16(renderingFor((*list)[i], language))) << i;
      }
    }
  }
  const TermIndex index(odd);
  EXPECT_EQ(index.formUtf16(1, LanguageCode::fr), u"\U0001F409 dragon");
  EXPECT_EQ(index.formUtf16(2, LanguageCode::pt), u"Calabouço");
}

// Thousands of forms, many sharing long beginnings or their whole key, with
// upper case, accents, letters beyond U+00FF, question marks, padding and
// stop words: every form keeps its own key and flags, and the searches agree
// with plain search over the keys.
TEST(TermIndex, KeepsEveryFormOfALargeListWithSharedBeginnings) {
  std::mt19937 random(13);
  const std::vector<std::u16string> stems = {u"amulette du ",  u"Amulette Du ", u"anneau", u"aNNeau d", u"bouftou",
                                             u"Bouftou Royal", u"œil de ",      u"ΣΟΦΊΑ",  u"de",       u"Le",
                                             u"niveau 2",      u" pad "};
  const std::u16string alphabet(u"abeéÉœ ?µ\0", 10);
  auto suffix = [&](std::size_t max) {
    std::u16string s;
    const std::size_t n = random() % max;
    for (std::size_t i = 0; i < n; ++i) s += alphabet[random() % alphabet.size()];
    return s;
  };
  for (int round = 0; round < 3; ++round) {
    std::vector<std::u16string> forms;
    for (int k = 0; k < 3000; ++k) {
      std::u16string form = stems[random() % stems.size()] + suffix(random() % 3 == 0 ? 12 : 4);
      if (random() % 10 == 0) form += u' ';
      forms.push_back(form);
    }
    const auto list = entriesOf(forms);
    const TermIndex index(list);
    std::vector<std::u16string> keys;
    for (std::uint32_t i = 0; i < forms.size(); ++i) {
      const std::u16string lower = toLowerJs(forms[i]);
      keys.emplace_back(trimJs(lower));
      const TermIndex::FormId id = 2 * i;  // each entry's French form, then its English one
      ASSERT_EQ(index.form(id).entry, i);
      ASSERT_EQ(toUtf8(index.key(id)), toUtf8(keys[i])) << toUtf8(forms[i]);
      ASSERT_EQ(index.length(id), forms[i].size()) << toUtf8(forms[i]);
      ASSERT_EQ(index.hasSpace(id), keys[i].find(u' ') != std::u16string::npos) << toUtf8(forms[i]);
      ASSERT_EQ(index.hasQuestionMark(id), forms[i].find(u'?') != std::u16string::npos) << toUtf8(forms[i]);
      ASSERT_EQ(index.isStopWord(id), isTermStopWord(std::u16string_view(keys[i]))) << toUtf8(forms[i]);
      ASSERT_EQ(index.isLevel(id), isLevelForm(keys[i])) << toUtf8(forms[i]);
    }
    std::vector<TermIndex::FormId> found;
    for (int n = 0; n < 200; ++n) {
      // Pieces of keys run together, and a key with its last unit changed.
      std::u16string text;
      for (int part = 0; part < 3; ++part) {
        const std::u16string& key = keys[random() % keys.size()];
        text += key.substr(random() % (key.size() + 1));
      }
      std::u16string changed = keys[random() % keys.size()];
      if (!changed.empty()) changed.back() = alphabet[random() % alphabet.size()];
      for (const std::u16string& probe : {text, changed}) {
        index.formsInLowerText(probe, found);
        std::set<std::uint32_t> expected;
        for (std::uint32_t i = 0; i < forms.size(); ++i)
          if (probe.find(keys[i]) != std::u16string::npos) expected.insert(i);
        ASSERT_EQ(reported(index, found), expected) << "round " << round << ": " << toUtf8(probe);
        const std::u16string_view whole = trimJs(probe);
        index.formsWithLowerText(whole, found);
        std::set<std::uint32_t> exact;
        for (std::uint32_t i = 0; i < forms.size(); ++i)
          if (toLowerJs(forms[i]) == whole) exact.insert(i);
        ASSERT_EQ(reported(index, found), exact) << "round " << round << ": " << toUtf8(probe);
      }
    }
  }
}

// Wherever a pattern holding a form literally can match under flag i, the
// index reports the form: letters whose lower case and whose match under flag
// i disagree (final sigma, dotted I, sharp s, the Kelvin sign, ligatures) and
// forms padded with white space.
TEST(TermIndex, ReportsEveryFormAPatternWithFlagICanMatch) {
  const std::vector<std::string> terms = {"Écaflip", "écaflip",  "σοφία",    "ΣΟΦΊΑ",  "σοφίας", "ΣΟΦΊΑΣ", "straße",
                                          "STRASSE", "ẞtraße",   "ǅemal",    "ǆemal",  "Kelvin", "Kelvin", "ÿ",
                                          "Ÿs",      "İstanbul", "istanbul", "ﬁn",     "FIN",    "µm",     "Μm",
                                          " pad ",   "ſun",      "Sun",      "σίσυφοσ"};
  std::vector<std::u16string> forms;
  for (const std::string& term : terms) forms.push_back(toUtf16(term));
  const auto list = entriesOf(forms);
  const TermIndex index(list);
  std::vector<TermIndex::FormId> found;
  for (const std::string& other : terms) {
    const std::u16string text = toUtf16("x " + other + " y");
    index.formsMatchingCaseless(text, found);
    const std::set<std::uint32_t> candidates = reported(index, found);
    for (std::uint32_t i = 0; i < terms.size(); ++i) {
      if (termBoundaryPattern(terms[i]).test(std::u16string_view(text))) {
        EXPECT_TRUE(candidates.count(i)) << terms[i] << " in " << other;
      }
    }
  }
}

// Term patterns compiled once for every line (the literal reference tries
// thousands of forms on each).
TermPatternStore& sharedPatterns() {
  static TermPatternStore patterns;
  return patterns;
}

void expectSamePreparation(const std::string& line, const LexiconView& index, const LexiconView& reference,
                           std::string_view sourceName, LanguageCode target) {
  const std::u16string text = toUtf16(line);
  const SourceLanguage source = *parseSourceLanguage(sourceName);
  TermPatternStore& patterns = sharedPatterns();
  const PreparedChatLine indexed = prepareChatLine(text, index, patterns, source, target, {});
  const PreparedChatLine literal = prepareChatLine(text, reference, patterns, source, target, {});
  ASSERT_EQ(indexed.outcome, literal.outcome) << line;
  ASSERT_EQ(toUtf8(indexed.text), toUtf8(literal.text))
      << line << " (" << sourceName << " -> " << languageName(target) << ")";
  ASSERT_EQ(indexed.placeholders.size(), literal.placeholders.size()) << line;
  for (std::size_t i = 0; i < indexed.placeholders.size(); ++i)
    ASSERT_EQ(toUtf8(indexed.placeholders[i].target), toUtf8(literal.placeholders[i].target)) << line;
}

// A part of the shipped lexicon small enough for the literal algorithm: the
// entries with a form that occurs in one of the lines (under flag-i folding),
// and every 20th other entry.
std::shared_ptr<const EntryList> entriesFor(const std::vector<std::string>& lines) {
  const auto all = shippedEntries();
  const TermIndex index(all);
  std::set<std::uint32_t> keep;
  std::vector<TermIndex::FormId> forms;
  for (const std::string& line : lines) {
    index.formsMatchingCaseless(toUtf16(line), forms);
    for (TermIndex::FormId form : forms) keep.insert(index.form(form).entry);
  }
  for (std::uint32_t i = 0; i < all->size(); i += 20) keep.insert(i);
  auto list = std::make_shared<EntryList>();
  list->adopt(*all);
  for (std::uint32_t i : keep) list->push_back((*all)[i]);
  return list;
}

TEST(TermIndex, SameResultsAsTheLiteralAlgorithmOnTheCorpora) {
  const std::vector<std::string> lines = corpusLines();
  ASSERT_GT(lines.size(), 900u);
  const auto working = entriesFor(lines);
  ASSERT_GT(working->size(), 300u);
  const auto index = indexedLexicon(std::make_shared<const TermIndex>(working));
  const LiteralLexicon literal(working);
  const std::pair<const char*, LanguageCode> directions[] = {
      {"fr", LanguageCode::en}, {"auto", LanguageCode::es}, {"en", LanguageCode::fr}, {"pt", LanguageCode::fr}};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& [source, target] = directions[i % 4];
    expectSamePreparation(lines[i], *index, literal, source, target);
  }
}

TEST(TermIndex, SameResultsAsTheLiteralAlgorithmOnLinesOfLexiconForms) {
  const auto all = shippedEntries();
  std::mt19937 random(11);
  const std::vector<std::string> fillers = {"dj", "donjon de", "le", "mazmorra del", "cala do", "dungeon", ",",
                                            "?",  "-",         "/",  "cherche",      "[",       "]",       "2x",
                                            "x3", "l'",        "go", "%name%"};
  std::vector<std::string> lines;
  for (int n = 0; n < 300; ++n) {
    std::string line;
    const int parts = 2 + static_cast<int>(random() % 6);
    for (int p = 0; p < parts; ++p) {
      if (!line.empty()) line += (random() % 5 == 0) ? "" : " ";
      if (random() % 3 == 0) {
        line += fillers[random() % fillers.size()];
        continue;
      }
      const LexiconEntry& entry = (*all)[random() % all->size()];
      std::string form(random() % 4 == 0 && !entry.aliases().empty() ? entry.aliases()[0]
                       : random() % 2                                ? entry.en
                                                                     : entry.fr);
      if (random() % 3 == 0) form = toUpperJs(form);
      line += form;
    }
    lines.push_back(line);
  }
  const auto working = entriesFor(lines);
  const auto index = indexedLexicon(std::make_shared<const TermIndex>(working));
  const LiteralLexicon literal(working);
  const std::pair<const char*, LanguageCode> directions[] = {
      {"fr", LanguageCode::en}, {"auto", LanguageCode::pt}, {"en", LanguageCode::fr}, {"es", LanguageCode::en}};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& [source, target] = directions[i % 4];
    expectSamePreparation(lines[i], *index, literal, source, target);
  }
}

}  // namespace
}  // namespace parlavista

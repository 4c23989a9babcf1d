// The term index against the literal algorithm it replaces: the automaton
// against plain substring search, the folded search against the regex layer's
// flag i, and whole lines prepared with the index against lines prepared by
// trying every form of every entry, on the differential corpora and on lines
// made of lexicon forms.
#include <parlavista/literal_set.h>
#include <parlavista/pipeline.h>
#include <parlavista/regex.h>
#include <parlavista/services.h>
#include <parlavista/term_index.h>
#include <parlavista/term_pattern.h>
#include <parlavista/text.h>

#include <gtest/gtest.h>

#include <fstream>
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

// A term pattern can only match where the folded term occurs in the folded
// text: the condition the index relies on to skip forms.
TEST(TermIndex, FoldedOccurrenceIsNecessaryForATermPatternMatch) {
  const std::vector<std::string> terms = {"Écaflip",  "écaflip", "σοφία",  "ΣΟΦΊΑ", "straße", "STRASSE",
                                          "ǅemal",    "ǆemal",   "Kelvin", "ÿ",     "Ÿs",     "İstanbul",
                                          "istanbul", "ﬁn",      "FIN",    "µm",    "Μm"};
  for (const std::string& term : terms) {
    const rx::Regex pattern = termBoundaryPattern(term);
    const std::u16string folded = rx::canonicalizeCase(toUtf16(term));
    for (const std::string& other : terms) {
      const std::u16string text = toUtf16("x " + other + " y");
      if (pattern.test(std::u16string_view(text)))
        EXPECT_NE(rx::canonicalizeCase(text).find(folded), std::u16string::npos) << term << " in " << other;
    }
  }
}

void expectSamePreparation(const std::string& line, const EntryList& working, const TermIndex& index,
                           std::string_view source, LanguageCode target) {
  const std::u16string text = toUtf16(line);
  const PreparedChatLine indexed = prepareChatLine(text, working, &index, source, target, {}, TermSearch::Indexed);
  const PreparedChatLine literal = prepareChatLine(text, working, nullptr, source, target, {}, TermSearch::Literal);
  ASSERT_EQ(indexed.outcome, literal.outcome) << line;
  ASSERT_EQ(toUtf8(indexed.text), toUtf8(literal.text))
      << line << " (" << source << " -> " << languageName(target) << ")";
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
  for (const std::string& line : lines)
    for (const TermForm& form : index.formsMatchingCaseless(toUtf16(line))) keep.insert(form.entry);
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
  const TermIndex index(working);
  const std::pair<const char*, LanguageCode> directions[] = {
      {"fr", LanguageCode::en}, {"auto", LanguageCode::es}, {"en", LanguageCode::fr}, {"pt", LanguageCode::fr}};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& [source, target] = directions[i % 4];
    expectSamePreparation(lines[i], *working, index, source, target);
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
  const TermIndex index(working);
  const std::pair<const char*, LanguageCode> directions[] = {
      {"fr", LanguageCode::en}, {"auto", LanguageCode::pt}, {"en", LanguageCode::fr}, {"es", LanguageCode::en}};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& [source, target] = directions[i % 4];
    expectSamePreparation(lines[i], *working, index, source, target);
  }
}

}  // namespace
}  // namespace parlavista

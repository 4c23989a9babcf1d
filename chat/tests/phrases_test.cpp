// The chat phrase table: its shape, the achievement builders, the applying
// mechanism in both of its uses, and the documented chat samples.
//
// Agreement with JavaScript's RegExp on every row is checked by the
// differential test (tests/differential/diff-phrases.mjs).
#include <parlavista/phrases.h>
#include <parlavista/rules.h>
#include <parlavista/text.h>

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <utility>

using namespace parlavista;

namespace {

using Hits = std::vector<std::pair<int, std::string>>;

// What protect() returns: the text after all rows have run, and the matches behind its
// placeholders. Entry n of hits belongs to the placeholder ZzDofus{n}zZ.
struct Protected {
  std::string text;
  // Row number and rendering of each match, in the order the rows took them, which need not be
  // their order in the text.
  Hits hits;
};

// Applies the table the way the pipeline does: each match becomes a
// placeholder; the hits record which row took it and its rendering.
Protected protect(std::string_view input, LanguageCode target) {
  Protected out;
  const std::u16string text = applyPhrasePatterns(toUtf16(input), target, [&](const PhraseMatch& hit) {
    // Recorded before the placeholder is named, so size() - 1 is the index of this very hit: the
    // first match is stored as hits[0] and becomes ZzDofus0zZ.
    out.hits.emplace_back(hit.row.row, toUtf8(hit.rendering));
    return toUtf16("ZzDofus" + std::to_string(out.hits.size() - 1) + "zZ");
  });
  out.text = toUtf8(text);
  return out;
}

// Pins the shape of the built-in table. The samples further down identify rows by number, so
// inserting or moving a row means renumbering them, this set of computed rows and the
// case-sensitive row together.
TEST(PhrasePatternTable, HasAllRowsInOrderWithTheirFlagsAndRenderings) {
  const PhrasePatternTable& table = phrasePatternTable();
  ASSERT_EQ(table.size(), 241u);
  // Rows rendered by a function, because their output depends on what was matched: row 160 turns
  // "01 places" into "1 place" and "3 spots" into "3 places" in French. The other rows carry four
  // fixed texts.
  const std::set<int> computed = {160, 166, 181, 185, 186, 207, 209, 210, 235, 236, 237};
  for (std::size_t i = 0; i < table.size(); ++i) {
    const PhrasePattern& row = table[i];
    SCOPED_TRACE("row " + std::to_string(row.row));
    // Row numbers start at 1 and follow the table order, so table[164] is row 165.
    EXPECT_EQ(row.row, static_cast<int>(i) + 1);
    // Without the global flag a row would stop at its first match; "2 vagas, 1 vaga, 3 vagas"
    // needs row 160 to act twice.
    EXPECT_TRUE(row.pattern.global());
    // Row 168 is the one case-sensitive row: "LF" is read as a search for players, while "lf" is
    // left alone.
    EXPECT_EQ(row.pattern.ignoreCase(), row.row != 168);
    EXPECT_EQ(row.render != nullptr, computed.count(row.row) == 1);
    if (!row.render) {
      for (const std::u16string* form : {&row.map.fr, &row.map.en, &row.map.es, &row.map.pt}) {
        EXPECT_FALSE(form->empty());
        // "$n" in a fixed rendering is replaced by a group's text, so this check keeps the
        // built-in fixed renderings plain, with nothing in them to expand.
        EXPECT_EQ(form->find(u'$'), std::u16string::npos);
      }
    }
  }
}

TEST(PhrasePatternTable, IsBuiltOnceAndSharedBetweenThreads) {
  EXPECT_EQ(&phrasePatternTable(), &phrasePatternTable());
  // The lines reach computed rows, such as 166 for "LFM 3M" and 209 for the zaap, as well as fixed
  // ones, such as the pair row for "hardi et collant".
  const std::vector<std::string> lines = {"LFM 3M pour le dc, ça te dit un donjon ?", "qui veut faire le Vortex ?",
                                          "hardi et collant, 01 places", "allons au zaap Astrub"};
  std::vector<std::string> expected;
  for (const auto& line : lines) expected.push_back(renderPhrasePatterns(line, LanguageCode::es));
  std::vector<std::thread> threads;
  // One counter per thread, so the threads never write to the same element and need no lock.
  // Comparing the whole vector at the end also shows which thread went wrong.
  std::vector<int> mismatches(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 50; ++round)
        for (std::size_t i = 0; i < lines.size(); ++i)
          if (renderPhrasePatterns(lines[i], LanguageCode::es) != expected[i]) ++mismatches[t];
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

// Terms are plain text, not patterns: the dot in "a.c" matches only a dot, so "abc" is refused. A
// term is accepted with an achievement word before it, with one after it, or bare.
TEST(AchievementPatterns, TermsMatchLiterallyInTheThreeForms) {
  const rx::Regex single = buildAchievementPattern({"a.c", "deux pour le prix d'un"});
  EXPECT_TRUE(single.global());
  EXPECT_TRUE(single.ignoreCase());
  EXPECT_TRUE(single.test(std::string_view("succès A.C")));
  EXPECT_TRUE(single.test(std::string_view("a.c achievement")));
  EXPECT_TRUE(single.test(std::string_view("Deux pour le prix d'un")));
  EXPECT_FALSE(single.test(std::string_view("abc")));
  // The match takes in the achievement words on both sides, so a rendering replaces "logros a.c
  // sucessos" as a whole and leaves no stray word next to it. "$&" stands for the entire match.
  EXPECT_EQ(single.replace(std::string_view("logros a.c sucessos, x"), "<$&>"), "<logros a.c sucessos>, x");

  const rx::Regex pair = buildAchievementPairPattern({"hardi"}, {"collant"});
  // Getting exactly "#" back proves that the match covers the whole input, achievement words
  // included; test() would also pass on a partial match.
  for (const char* joined : {"hardi et collant", "hardi/collant", "hardi , collant", "hardi+collant",
                             "succès hardi and achievement collant achievements", "hardi y collant", "hardi e collant"})
    EXPECT_EQ(pair.replace(std::string_view(joined), "#"), "#") << joined;
  // A dash is not among the accepted joiners, and the two term lists are not interchangeable: the
  // first must come first.
  EXPECT_FALSE(pair.test(std::string_view("hardi - collant")));
  EXPECT_FALSE(pair.test(std::string_view("collant et hardi")));
}

// The documented chat samples, applied as the pipeline applies the table: which
// rows take the input, and the rendering each match stands for.
struct SampleCase {
  const char* input;
  LanguageCode target;
  // An empty list means that no row may take the input, as for "lf" and for "élitiste" without
  // "succès" in front.
  Hits hits;
  // nullptr skips the text check; the hits are compared in either case.
  const char* text;  // the text with placeholders, when it is worth checking
};

// GoogleTest finds this by argument-dependent lookup and uses it to show the parameter; otherwise
// it would print the struct's raw bytes. It has to stay in the same namespace as the type.
void PrintTo(const SampleCase& c, std::ostream* os) { *os << '"' << c.input << "\" -> " << languageName(c.target); }

class PhraseSamples : public ::testing::TestWithParam<SampleCase> {};

// The hits are compared as a whole list, so an additional match, a missing one or a different
// order fails, even when the final text would look the same.
TEST_P(PhraseSamples, RowsTakeTheirPhrases) {
  const SampleCase& c = GetParam();
  const Protected got = protect(c.input, c.target);
  EXPECT_EQ(got.hits, c.hits);
  if (c.text) {
    EXPECT_EQ(got.text, c.text);
  }
}

using L = LanguageCode;
// Row order decides which row gets a word. In "2 vagas, 1 vaga, 3 vagas", row 159 runs first and
// makes "1 vaga" placeholder 0; row 160 then makes the other two placeholders 1 and 2, so the text
// reads 1, 0, 2. In the same way "last spot" loses "last" to achievement row 8, and pair row 1
// takes "hardi et collant" before row 3 can claim "hardi".
INSTANTIATE_TEST_SUITE_P(
    Documented, PhraseSamples,
    ::testing::Values(
        SampleCase{"LF 2M", L::fr, {{165, "cherche 2 joueurs"}}, "ZzDofus0zZ"},
        SampleCase{"LF 2M", L::en, {{165, "LF 2 players"}}, nullptr},
        SampleCase{"LFM 3M", L::en, {{166, "LF 3 players"}}, nullptr},
        SampleCase{"LFM 3M", L::pt, {{166, "procuro 3 jogadores"}}, nullptr},
        SampleCase{"LF", L::fr, {{168, "cherche"}}, nullptr}, SampleCase{"lf", L::fr, {}, "lf"},
        SampleCase{"lf 2m", L::fr, {{165, "cherche 2 joueurs"}}, nullptr},
        SampleCase{"0 places", L::fr, {{160, "0 place"}}, nullptr},
        SampleCase{"01 places", L::fr, {{160, "1 place"}}, nullptr},
        SampleCase{"01 places", L::en, {{160, "1 spot"}}, nullptr},
        SampleCase{"3 spots", L::fr, {{160, "3 places"}}, nullptr},
        SampleCase{"2 plazas", L::es, {{160, "2 plazas"}}, nullptr},
        SampleCase{"infinite dreams floor 3", L::fr, {{181, "Songes étage 3"}}, nullptr},
        SampleCase{"songes étage 12", L::en, {{181, "Infinite Dreams floor 12"}}, nullptr},
        SampleCase{"sonhos andar 4", L::es, {{181, "Sueños piso 4"}}, nullptr},
        SampleCase{"spots left", L::fr, {{161, "places restantes"}}, nullptr},
        SampleCase{"hardi et collant", L::en, {{1, "Impertinence and Tight achievements"}}, nullptr},
        SampleCase{"hardi", L::en, {{3, "Impertinence achievement"}}, nullptr},
        SampleCase{"last spot", L::en, {{8, "Last achievement"}}, "ZzDofus0zZ spot"},
        SampleCase{"first time", L::en, {{7, "First achievement"}}, "ZzDofus0zZ time"},
        SampleCase{"focus le mob", L::en, {{22, "Focus achievement"}, {135, "the mob"}}, "ZzDofus0zZ ZzDofus1zZ"},
        SampleCase{"succès élitiste", L::en, {{21, "Elitist achievement"}}, nullptr},
        SampleCase{"elitiste", L::en, {{21, "Elitist achievement"}}, nullptr},
        SampleCase{"élitiste", L::en, {}, "élitiste"},
        SampleCase{"ça te dit un donjon ?", L::en, {{186, "are you down for donjon?"}}, "ZzDofus0zZ"},
        SampleCase{"ça te dit un donjon ?", L::fr, {{186, "ça te dit donjon ?"}}, nullptr},
        SampleCase{"ça te dit ?", L::en, {{187, "are you down?"}}, nullptr},
        SampleCase{"sa vous tente", L::en, {{190, "are you guys up for it?"}}, nullptr},
        SampleCase{"qui veut faire le Vortex ?", L::en, {{235, "who wants to do le Vortex?"}}, nullptr},
        SampleCase{"on va faire un donjon", L::en, {{236, "let's do un donjon"}}, nullptr},
        SampleCase{"combien la panoplie Meulou ?", L::en, {{202, "Moowolf set"}}, "combien la ZzDofus0zZ ?"},
        SampleCase{
            "combien la panoplie du Craqueleur ?", L::en, {{207, "how much for the du Craqueleur set?"}}, nullptr},
        SampleCase{"allons au zaap Astrub", L::en, {{209, "let's go to Astrub zaap"}}, nullptr},
        SampleCase{"allons au zaap", L::en, {{218, "let's go to the zaap"}}, nullptr},
        SampleCase{"qui a le trousseau ?", L::en, {{208, "who has the keyring?"}}, "ZzDofus0zZ"},
        SampleCase{"the bearbarians", L::en, {{88, "the Bearbarian mobs"}}, nullptr},
        SampleCase{"percepteur", L::fr, {{55, "percepteurs"}}, nullptr},
        SampleCase{"percepteur", L::en, {{55, "perceptors"}}, nullptr},
        SampleCase{"recaudador", L::fr, {{56, "percepteur"}}, nullptr},
        SampleCase{"tacle le mob", L::en, {{58, "lock the monster"}}, nullptr},
        SampleCase{"etat invulnerable", L::fr, {{64, "état invulnérable"}}, nullptr},
        SampleCase{"invulnerable state", L::fr, {{64, "état invulnérable"}}, nullptr},
        SampleCase{"estado invulnerable", L::fr, {{64, "état invulnérable"}}, nullptr},
        SampleCase{"état invulnérable", L::fr, {{66, "invulnérable"}}, "état ZzDofus0zZ"},
        SampleCase{"derrotar de um golpe o monstro", L::en, {{130, "one-shot the monster"}}, nullptr},
        SampleCase{"à plus, bon jeu", L::en, {{224, "enjoy the game"}}, "à plus, ZzDofus0zZ"},
        SampleCase{"reste à distance de boss", L::en, {{199, "stay away from "}}, "ZzDofus0zZboss"},
        // Placeholders are numbered left to right within a row, row after row.
        SampleCase{"2 vagas, 1 vaga, 3 vagas",
                   L::fr,
                   {{159, "1 place"}, {160, "2 places"}, {160, "3 places"}},
                   "ZzDofus1zZ, ZzDofus0zZ, ZzDofus2zZ"}));

// renderPhrasePatterns: renderings inserted as plain text, each row working on
// the output of the rows before it.
struct DirectCase {
  const char* input;
  LanguageCode target;
  const char* expected;
};

void PrintTo(const DirectCase& c, std::ostream* os) { *os << '"' << c.input << "\" -> " << languageName(c.target); }

class RenderPhrasePatterns : public ::testing::TestWithParam<DirectCase> {};

// Without a callback, renderings go into the text as ordinary words that later rows can match
// again, so the result may differ from the protected one. For "hardi et collant" in English, row 1
// gives "Impertinence and Tight achievements", and the single rows then make it "Impertinence
// achievement and Tight achievement".
TEST_P(RenderPhrasePatterns, RendersForTheTarget) {
  const DirectCase& c = GetParam();
  EXPECT_EQ(renderPhrasePatterns(std::string_view(c.input), c.target), c.expected);
}

// The counts pin number handling. Leading zeros go, so "007 vagas" gives "7 plazas", and what is
// left selects singular or plural. The very long count would not fit a 64-bit integer, yet must
// keep all its digits.
INSTANTIATE_TEST_SUITE_P(
    Computed, RenderPhrasePatterns,
    ::testing::Values(DirectCase{"0 places", L::fr, "0 place"}, DirectCase{"01 places", L::en, "1 spot"},
                      DirectCase{"il reste 007 vagas", L::es, "il reste 7 plazas"},
                      DirectCase{"100000000000000000000000 spots", L::pt, "100000000000000000000000 vagas"},
                      DirectCase{"LFM 3M", L::en, "LF 3 players"}, DirectCase{"lfg 10 m", L::es, "busco 10 jugadores"},
                      DirectCase{"infinite dreams floor 3", L::fr, "Songes étage 3"},
                      DirectCase{"INFINITE DREAM FLOOR 40 ok", L::pt, "Sonhos andar 40 ok"},
                      DirectCase{"ça te dit un donjon ?", L::en, "are you down for donjon?"},
                      DirectCase{"salut, ca te dit de faire un Vortex   ? go", L::es, "salut, ¿te apetece Vortex? go"},
                      DirectCase{"ça vous dit les glaces ?", L::pt, "vocês topam glaces?"},
                      DirectCase{"qui veut faire le Vortex ?", L::en, "who wants to do le Vortex?"},
                      DirectCase{"on va faire un donjon", L::en, "let's do un donjon"},
                      DirectCase{"on va combattre le Comte", L::es, "vamos a combatir le Comte"},
                      DirectCase{"combien la panoplie du Craqueleur ?", L::pt,
                                 "quanto custa o conjunto du Craqueleur?"},
                      DirectCase{"combien la panoplie Meulou ?", L::en, "combien la Moowolf set ?"},
                      DirectCase{"allons au zaap Astrub", L::es, "vamos al zaap de Astrub"},
                      DirectCase{"sauvegarde au zaap Bonta", L::en, "save at Bonta zaap"},
                      DirectCase{"reste à distance de boss", L::en, "stay away from boss"},
                      // Captured text goes in verbatim, "$" included.
                      DirectCase{"qui veut faire $1 et $& ?", L::en, "who wants to do $1 et $&?"},
                      // Later rows see earlier renderings: the pair row's rendering is taken
                      // apart again by the single achievement rows.
                      DirectCase{"hardi et collant", L::en, "Impertinence achievement and Tight achievement"},
                      DirectCase{"rien à voir ici", L::fr, "rien à voir ici"}, DirectCase{"", L::en, ""}));

// Malformed table files are refused with the file and line.
struct BadTable {
  const char* text;
  // A part of the message, not all of it. For the pattern with the unclosed group only
  // "t.jsonl:1:" is given, so the regex engine's wording is not pinned.
  const char* message;
};

void PrintTo(const BadTable& c, std::ostream* os) { *os << c.message; }

class PhraseTableErrors : public ::testing::TestWithParam<BadTable> {};

TEST_P(PhraseTableErrors, AreReportedWithFileAndLine) {
  const BadTable& c = GetParam();
  try {
    parsePhrasePatternTable(c.text, "t.jsonl");
    // Reached only if the parser accepted the bad table. An exception of another type passes the
    // handler below and is reported by GoogleTest as a failure.
    FAIL() << "accepted: " << c.text;
  } catch (const EngineError& e) {
    // Bad rows are phrase-data errors, whether or not the row's pattern compiled.
    EXPECT_EQ(e.code(), EngineErrorCode::BadPhraseData) << e.what();
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
  }
}

// A complete set of renderings, so a row using it is not refused for a missing one. It is a string
// literal of its own, which the compiler joins to the raw strings on either side.
#define MAP R"("map": {"fr": "a", "en": "b", "es": "c", "pt": "d"})"
INSTANTIATE_TEST_SUITE_P(
    Parse, PhraseTableErrors,
    ::testing::Values(BadTable{"# comment\nnot json", "t.jsonl:2: not a JSON object"},
                      BadTable{R"({"row": 2, "pattern": "/a/gi", )" MAP "}", "t.jsonl:1: row 2 where row 1"},
                      BadTable{R"({"row": 1, "pattern": "/(a/gi", )" MAP "}", "t.jsonl:1:"},
                      BadTable{R"({"row": 1, "pattern": "/a/gi", "map": {"fr": "a", "en": "b", "es": "c"}})",
                               "t.jsonl:1: missing or empty rendering \"pt\""},
                      BadTable{R"({"row": 1, "pattern": "/a/gi", "map": {"fr": "", "en": "b", "es": "c", "pt": "d"}})",
                               "missing or empty rendering \"fr\""},
                      BadTable{R"({"row": 1, "pattern": "/a/gi", "render": "nope"})",
                               "unknown rendering function nope"},
                      BadTable{R"({"row": 1, "pattern": "/a/gi", "render": "letsDo", )" MAP "}", "exactly one of"},
                      BadTable{R"({"row": 1, "terms": [], )" MAP "}", "empty term list"},
                      BadTable{R"({"row": 1, "pair": [["a"]], )" MAP "}", "two term lists"},
                      BadTable{R"({"row": 1, )" MAP "}", "needs \"pattern\", \"terms\" or \"pair\""}));
#undef MAP

// Covers a pair, a term list, a pattern with a map and a pattern with a rendering function. The
// input also holds a header comment, an empty line and one "\r\n" ending, none of which may count
// as a row or break one.
TEST(PhraseTableFile, ParsesEachShape) {
  const PhrasePatternTable t = parsePhrasePatternTable(
      "# header\n\n"
      R"({"row": 1, "pair": [["x"], ["y"]], "map": {"fr": "xy", "en": "XY", "es": "xy!", "pt": "xy?"}})"
      "\n"
      R"({"row": 2, "terms": ["x"], "map": {"fr": "x", "en": "X", "es": "x!", "pt": "x?"}})"
      "\r\n"
      R"({"row": 3, "pattern": "/(\\d+) w/gi", "map": {"fr": "$1 mots", "en": "$1 words", "es": "$2", "pt": "p"}})"
      "\n"
      R"({"row": 4, "pattern": "/on va faire (.+)/gi", "render": "letsDo"})",
      "t.jsonl");
  ASSERT_EQ(t.size(), 4u);
  // Row 1 takes "x / y" as a pair and writes "XY"; row 2 then takes the lone "x" and writes "X".
  EXPECT_EQ(toUtf8(applyPhrasePatterns(t, u"x / y, x", LanguageCode::en)), "XY, X");
  // "$n" of a fixed rendering takes the group's text; a group beyond the
  // pattern's groups stays as written.
  EXPECT_EQ(toUtf8(applyPhrasePatterns(t, u"12 W", LanguageCode::en)), "12 words");
  EXPECT_EQ(toUtf8(applyPhrasePatterns(t, u"12 W", LanguageCode::es)), "$2");
  // Shows two rows chained: row 3 turns "3 w" into "p", and row 4 then captures that "p" as the
  // thing to do.
  EXPECT_EQ(toUtf8(applyPhrasePatterns(t, u"on va faire 3 w", LanguageCode::pt)), "vamos fazer p");
}

}  // namespace

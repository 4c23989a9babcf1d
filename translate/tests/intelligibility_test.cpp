// Intelligibility heuristics: reports on chat lines, the word sets, the known
// vocabulary and its reuse across calls.
#include <parlavista/intelligibility.h>

#include <parlavista/lexicon.h>
#include <parlavista/services.h>
#include <parlavista/term_tables.h>
#include <parlavista/text.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace parlavista {
namespace {

// One instance serves all the tests, so whatever it keeps per entry list carries over from one
// call, and one test, to the next. Warnings are swallowed.
Services& testServices() {
  static Services services(ServicesOptions{.datasets = nullptr, .warn = [](const std::string&) {}, .mt = {}});
  return services;
}

// The heuristics with the languages written as text ("" for no target).
std::optional<LanguageCode> targetOf(std::string_view target) {
  if (target.empty()) return std::nullopt;
  // The optional is dereferenced unchecked, so tests must pass a code that parseLanguageCode
  // knows.
  return *parseLanguageCode(target);
}

IntelligibilityReport assess(std::string_view text, std::string_view source, const KnownVocabulary& vocabulary,
                             std::optional<std::string_view> machineResult, std::string_view target) {
  // This overload takes a ready vocabulary and leaves Services out. The reuse test below compares
  // it with the next overload, which takes the entry list and goes through the shared Services.
  return assessIntelligibility(text, *parseSourceLanguage(source), vocabulary, machineResult, targetOf(target));
}

IntelligibilityReport assess(std::string_view text, std::string_view source,
                             const std::shared_ptr<const EntryList>& entries,
                             std::optional<std::string_view> machineResult, std::string_view target) {
  return assessIntelligibility(testServices(), text, *parseSourceLanguage(source), entries, machineResult,
                               targetOf(target));
}

struct Form {
  std::string fr;
  std::string en;
  std::optional<std::string> es;
  std::optional<std::string> pt;
};

// Builds a list whose text goes through keep rather than pointing into the forms, since tests pass
// temporary forms that are gone before the list is used.
std::shared_ptr<const EntryList> makeEntries(const std::vector<Form>& forms) {
  auto list = std::make_shared<EntryList>();
  for (const Form& form : forms) {
    LexiconEntry entry;
    entry.fr = list->keep(form.fr);
    entry.en = list->keep(form.en);
    if (form.es) entry.es = list->keep(*form.es);
    if (form.pt) entry.pt = list->keep(*form.pt);
    entry.category = "monster";
    list->push_back(entry);
  }
  return list;
}

// Game vocabulary that would draw a penalty if it were not known.
const std::vector<Form>& fixtureForms() {
  // The last two cases of the suite rest on these rows: gnnn, from the 40-character form, has to
  // be known, while hrrr, from the 41-character one, has to draw a penalty. In the same way krr
  // and vlt are known as separate words, but brr and dnt are not.
  static const std::vector<Form> forms = {
      {"Prkx Grmbl", "Prkx Grumble", "Prkx", std::nullopt},  // vowel-less words
      {"Q Zzt", "Zzt", std::nullopt, std::nullopt},          // "q" is too short to count
      {"Krr'Vlt", "Krr'Vlt", std::nullopt, std::nullopt},    // the straight apostrophe splits
      {"Brr’Dnt", "Brr’Dnt", std::nullopt, std::nullopt},    // the typographic one does not
      {"Xkcdxkcdxkcdxkcdxkcdxkcdxkcdxkcdxkc Gnnn", "Pff", std::nullopt, std::nullopt},   // 40 characters
      {"Xkcdxkcdxkcdxkcdxkcdxkcdxkcdxkcdxkcd Hrrr", "Pff", std::nullopt, std::nullopt},  // 41: left out
  };
  return forms;
}

// One chat line with its expected report. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores. An empty target means none. A
// machineResult of nullopt means no translation was made, while an empty string is a translation
// that came back empty; the cases cover both.
struct Case {
  const char* name;
  std::string text;
  std::string source;
  std::string target;
  std::optional<std::string> machineResult;
  // The expected scores add up by token: 2 for a slang word when there are two, 2 for a consonant
  // string, and 1.5 for an elongated word, a stray letter in a group, a letter-digit mixture or a
  // leftover in the translation. In "all_signals" that is 4 + 2 + 1.5 + 3 + 1.5 + 7.5 = 19.5. The
  // mixture a2 adds to the score without a reason of its own. Reports with a score of 4 or more
  // are expected to be incomprehensible, those with 3 or less are not.
  std::string report;  // JSON
};

class AssessTest : public ::testing::TestWithParam<Case> {};

TEST_P(AssessTest, GivesTheReport) {
  const Case& c = GetParam();
  // Each case gets a new list with the same content, so no case depends on a list that another one
  // used.
  const auto entries = makeEntries(fixtureForms());
  std::optional<std::string_view> machineResult;
  // A view of the parameter's own string, which lives for the whole test.
  if (c.machineResult) machineResult = *c.machineResult;
  // Comparing the JSON text also checks the order of the fields and the way the score is written.
  EXPECT_EQ(toJson(assess(c.text, c.source, entries, machineResult, c.target)), c.report) << c.text;
}

// The report as toJson writes it.
std::string report(bool incomprehensible, const char* score, std::vector<std::string> reasons,
                   std::vector<std::string> tokens, const char* language) {
  // Joins the items with no escaping, so they must hold no quotes or backslashes. The string
  // starts as "[", so a size above 1 means an item is already there and a comma is due.
  auto list = [](const std::vector<std::string>& items) {
    std::string out = "[";
    for (const std::string& item : items) out += (out.size() > 1 ? ",\"" : "\"") + item + "\"";
    return out + "]";
  };
  // The score comes in as text, which pins its written form: "4", not "4.0".
  return std::string("{\"isIncomprehensible\":") + (incomprehensible ? "true" : "false") + ",\"score\":" + score +
         ",\"reasons\":" + list(reasons) + ",\"unknownTokens\":" + list(tokens) + ",\"detectedLanguage\":\"" +
         language + "\"}";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lines, AssessTest, ::testing::Values(
    Case{"blank_auto", "", "auto", "en", std::nullopt, report(false, "0", {}, {}, "fr")},
    Case{"blank_source", " \t ", "es", "en", std::nullopt, report(false, "0", {}, {}, "es")},
    Case{"prefix_and_coordinates_only", "[14:05] Kiki : [4,-18]", "en", "fr", std::nullopt,
         report(false, "0", {}, {}, "en")},
    Case{"prefix_and_coordinates_only_auto", "[14:05] (Guilde) de Kiki : [ 4 , -18 ]  ", "auto", "en", std::nullopt,
         report(false, "0", {}, {}, "fr")},
    Case{"two_slang_words", "wsh frr", "fr", "en", std::nullopt,
         report(true, "4", {"ultra_slang(2)"}, {"wsh", "frr"}, "fr")},
    Case{"two_slang_words_left_untranslated", "wsh frr", "fr", "en", "wsh frr",
         report(true, "7", {"ultra_slang(2)", "gtx_untranslated_tokens(wsh,frr)"}, {"wsh", "frr"}, "fr")},
    Case{"leftovers_keep_repeats", "wsh wsh", "fr", "en", "Wsh, wsh!",
         report(true, "7", {"ultra_slang(2)", "gtx_untranslated_tokens(wsh,wsh)"}, {"wsh"}, "fr")},
    Case{"one_leftover_draws_nothing", "wsh frr", "fr", "en", "hey frr",
         report(true, "4", {"ultra_slang(2)"}, {"wsh", "frr"}, "fr")},
    Case{"no_leftovers_without_target", "wsh frr", "fr", "", "wsh frr",
         report(true, "4", {"ultra_slang(2)"}, {"wsh", "frr"}, "fr")},
    Case{"no_leftovers_from_empty_result", "wsh frr", "fr", "en", "",
         report(true, "4", {"ultra_slang(2)"}, {"wsh", "frr"}, "fr")},
    Case{"no_leftovers_when_detected_is_target", "wsh frr", "fr", "fr", "wsh frr",
         report(true, "4", {"ultra_slang(2)"}, {"wsh", "frr"}, "fr")},
    Case{"slang_in_a_short_line", "salut wsh", "fr", "en", std::nullopt,
         report(false, "2", {"dense_short_slang"}, {"wsh"}, "fr")},
    Case{"slang_in_a_six_token_line", "salut wsh on va au donjon", "fr", "en", std::nullopt,
         report(false, "0", {}, {"wsh"}, "fr")},
    Case{"consonant_strings", "brrr zzz", "en", "fr", std::nullopt,
         report(true, "4", {"unrecognized_consonant_sms(2)"}, {"brrr", "zzz"}, "en")},
    Case{"elongated_words", "sooo goood", "en", "fr", std::nullopt,
         report(false, "3", {"character_elongation(2)"}, {"sooo", "goood"}, "en")},
    Case{"stray_letters", "k b n", "en", "fr", std::nullopt,
         report(true, "4.5", {"broken_sms_fragments(3)"}, {"k", "b", "n"}, "en")},
    Case{"one_stray_letter", "k", "en", "fr", std::nullopt, report(false, "0", {}, {"k"}, "en")},
    Case{"kept_single_letters", "a à y o e i u", "en", "fr", std::nullopt, report(false, "0", {}, {}, "en")},
    Case{"letter_digit_mixtures", "a2 e5 u7", "en", "fr", std::nullopt,
         report(true, "4.5", {}, {"a2", "e5", "u7"}, "en")},
    Case{"game_forms", "5k b5 2e f3 fri2 b8 t9 9e 1m", "en", "fr", std::nullopt, report(false, "0", {}, {}, "en")},
    Case{"not_game_forms", "b9 t0 0e", "en", "fr", std::nullopt, report(true, "4.5", {}, {"b9", "t0", "0e"}, "en")},
    Case{"vowel_less_amount", "200k", "en", "fr", std::nullopt,
         report(false, "2", {"unrecognized_consonant_sms(1)"}, {"200k"}, "en")},
    Case{"vowel_less_turn", "t12", "en", "fr", std::nullopt,
         report(false, "2", {"unrecognized_consonant_sms(1)"}, {"t12"}, "en")},
    Case{"numbers_are_not_tokens", "12 345 6", "en", "fr", std::nullopt, report(false, "0", {}, {}, "en")},
    Case{"boss_nickname", "korri", "fr", "en", std::nullopt, report(false, "0", {}, {}, "fr")},
    Case{"detected_english_is_target", "where are you bruh sus the boss", "auto", "en",
         "where are you bruh sus the boss", report(true, "4", {"ultra_slang(2)"}, {"bruh", "sus"}, "en")},
    Case{"detected_english_is_not_target", "where are you bruh sus the boss", "auto", "fr",
         "where are you bruh sus the boss",
         report(true, "7", {"ultra_slang(2)", "gtx_untranslated_tokens(bruh,sus)"}, {"bruh", "sus"}, "en")},
    Case{"detected_french_is_target", "wsh frr", "auto", "fr", "wsh frr",
         report(true, "4", {"ultra_slang(2)"}, {"wsh", "frr"}, "fr")},
    Case{"prefix_and_slash_command_removed", "[14:05] Kiki : /w Bob brrr", "en", "fr", std::nullopt,
         report(false, "2", {"unrecognized_consonant_sms(1)"}, {"brrr"}, "en")},
    Case{"spans_removed", "%name% [Brrr Zzz] [1,2] zzz", "en", "fr", std::nullopt,
         report(false, "2", {"unrecognized_consonant_sms(1)"}, {"zzz"}, "en")},
    Case{"elisions_and_contractions", "j'srv l'xptdr don't", "en", "fr", std::nullopt,
         report(true, "4", {"unrecognized_consonant_sms(2)"}, {"srv", "xptdr"}, "en")},
    Case{"consonants_before_elongation", "zzzz", "en", "fr", std::nullopt,
         report(false, "2", {"unrecognized_consonant_sms(1)"}, {"zzzz"}, "en")},
    Case{"all_signals", "wsh frr brrr sooo k n a2", "en", "fr", "wsh frr brrr sooo k n a2",
         report(true, "19.5", {"ultra_slang(2)", "unrecognized_consonant_sms(1)", "character_elongation(1)", "broken_sms_fragments(2)",
                 "gtx_untranslated_tokens(wsh,frr,brrr,sooo,a2)"},
                {"wsh", "frr", "brrr", "sooo", "k", "n", "a2"}, "en")},
    Case{"words_of_the_entries", "prkx grmbl zzt krr vlt gnnn", "en", "fr", std::nullopt,
         report(false, "0", {}, {}, "en")},
    Case{"short_pieces_typographic_apostrophe_and_long_forms_not_known", "q z brr’dnt hrrr", "en", "fr",
         std::nullopt,
         report(true, "9", {"unrecognized_consonant_sms(3)", "broken_sms_fragments(2)"},
                {"q", "z", "brr", "dnt", "hrrr"}, "en")}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
// clang-format on

TEST(WordSets, HoldTheirDistinctWords) {
  // The sizes count distinct words, so repeating a word in the data leaves them alone, while
  // adding or removing one means changing the number here.
  EXPECT_EQ(ChatAbbreviationSet().size(), 93u);
  EXPECT_EQ(SlangSet().size(), 143u);
  EXPECT_EQ(FunctionWordSet().size(), 374u);
  // The samples include accented words, which would be missing if the text were converted to
  // UTF-16 wrongly.
  for (auto word : {u"koli", u"pm", u"rushs"}) EXPECT_TRUE(ChatAbbreviationSet().contains(word));
  for (auto word : {u"wsh", u"frérot", u"buffado"}) EXPECT_TRUE(SlangSet().contains(word));
  for (auto word : {u"je", u"agora", u"où"}) EXPECT_TRUE(FunctionWordSet().contains(word));
}

TEST(KnownVocabulary, HoldsTheTermTables) {
  // With no entries, every word found here comes from the term tables alone.
  const KnownVocabulary vocabulary = buildKnownVocabulary({});
  // Class names and short forms whole, lower-cased.
  for (auto word : {u"sacrógrito", u"masqueraider", u"zurk", u"féca"}) EXPECT_TRUE(vocabulary.contains(word));
  // Boss names and terms in words: a comma, a space, an apostrophe or a hyphen splits.
  for (auto word : {u"gourlo", u"terrível", u"o", u"korri", u"kralamoure"}) EXPECT_TRUE(vocabulary.contains(word));
  // Boss names are known by their pieces only, never as the whole name.
  EXPECT_FALSE(vocabulary.contains(u"gourlo, o terrível"));
  // Class names are lowered before the lookup, because the vocabulary holds lower-case words.
  for (const ClassRow& row : ClassTable) EXPECT_TRUE(vocabulary.contains(toLowerJs(toUtf16(row.fr)))) << row.fr;
  for (const FamilyNameRow& row : FamilyNameTable) {
    for (std::string_view term : row.singular.terms) {
      // A term with one of these separators is known by its pieces, so looking it up whole would
      // fail. The others are looked up as they stand, without lowering, so this also expects the
      // table to have them in lower case.
      if (term.find_first_of(" ,'-") == std::string_view::npos) {
        EXPECT_TRUE(vocabulary.contains(toUtf16(term))) << term;
      }
    }
  }
}

TEST(KnownVocabulary, ReadsOnlyTheFirst4000Entries) {
  // The 3999 equal forms are filler that puts Vrrkt in place 4000, the last one read, and Wrrkt in
  // place 4001. Repeated entries count towards the limit like others.
  std::vector<Form> forms(3999, Form{"Bouftou", "Gobball", std::nullopt, std::nullopt});
  forms.push_back({"Vrrkt", "Vrrkt", std::nullopt, std::nullopt});
  forms.push_back({"Wrrkt", "Wrrkt", std::nullopt, std::nullopt});
  const auto entries = makeEntries(forms);
  const KnownVocabulary vocabulary = buildKnownVocabulary(std::span(entries->begin(), entries->end()));
  EXPECT_TRUE(vocabulary.contains(u"vrrkt"));
  EXPECT_FALSE(vocabulary.contains(u"wrrkt"));
  // The same limit has to hold through Services: vrrkt is known and draws nothing, so the one
  // consonant string left, wrrkt, gives 2.
  EXPECT_EQ(toJson(assess("vrrkt wrrkt", "en", entries, std::nullopt, "fr")),
            report(false, "2", {"unrecognized_consonant_sms(1)"}, {"wrrkt"}, "en"));
}

// The vocabulary kept per list gives the same reports as one built for each call.
TEST(KnownVocabulary, ReuseGivesTheSameReportsAsRebuilding) {
  // The lines mix words known from the first list, from the second and from neither. In "gnnn
  // vrrkt", for one, the unknown word changes with the list, so a vocabulary taken from the wrong
  // list would show up as a different report.
  const std::vector<std::string> lines = {"prkx grmbl wsh", "brrr zzz", "q z hrrr", "gnnn vrrkt", "sooo k b"};
  auto first = makeEntries(fixtureForms());
  auto second = makeEntries({{"Vrrkt", "Brrr", std::nullopt, std::nullopt}});
  auto check = [&](const std::shared_ptr<const EntryList>& entries) {
    // Built anew for each check as the reference; a null list stands for no entries, as in the
    // call through Services.
    const KnownVocabulary fresh = buildKnownVocabulary(
        entries ? std::span<const LexiconEntry>(entries->begin(), entries->end()) : std::span<const LexiconEntry>());
    for (const std::string& line : lines) {
      // The source is English and the target French, and the translation repeats words of some
      // lines, so the leftover penalty is compared as well.
      EXPECT_EQ(assess(line, "en", entries, "brrr zzz q z", "fr"), assess(line, "en", fresh, "brrr zzz q z", "fr"))
          << line;
    }
  };
  // The order matters: going from the first list to the second and back shows that a kept
  // vocabulary is neither used for another list nor spoilt by one that came between. The null list
  // comes last, when there are kept vocabularies it could be confused with.
  check(first);
  check(second);
  check(first);
  check(nullptr);
  // Two requests for one live list have to give equal results.
  EXPECT_EQ(testServices().knownVocabulary(first), testServices().knownVocabulary(first));

  // A list that ended is never mistaken for a new one, wherever that lives.
  first.reset();
  // Each replacement ends with its turn, so a new list may be placed at the address of an ended
  // one. A vocabulary found by address alone could then still be that of `first`, which knows prkx
  // and grmbl, and the check would fail, because the replacement holds neither.
  for (int i = 0; i < 3; ++i) {
    auto replacement = makeEntries({{"Grmpf Vlt", "Grmpf", std::nullopt, std::nullopt}});
    check(replacement);
  }
}

TEST(Report, ScoresAreWrittenAsJavaScriptNumbers) {
  IntelligibilityReport r;
  // A C++ stream would write this number as 1.5e+06 by default, while JavaScript writes all the
  // digits.
  r.score = 1500000;
  // The quote inside the reason has to come out escaped, which the cases above can't check, as
  // their helper doesn't escape.
  r.reasons = {"a\"b"};
  r.detectedLanguage = LanguageCode::pt;
  EXPECT_EQ(
      toJson(r),
      R"({"isIncomprehensible":false,"score":1500000,"reasons":["a\"b"],"unknownTokens":[],"detectedLanguage":"pt"})");
  r.score = 4.5;
  // The comma in the searched text marks the end of the number, so 4.50 or 4.500000 would not
  // match.
  EXPECT_NE(toJson(r).find("\"score\":4.5,"), std::string::npos);
}

}  // namespace
}  // namespace parlavista

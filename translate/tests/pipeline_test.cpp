// translateChatLine end to end against a scripted local endpoint: identity
// answers (the working text comes back as sent), canned answers, mangled
// placeholders, redirects and failures.
#include <parlavista/pipeline.h>
#include <parlavista/services.h>
#include <parlavista/term_index.h>
#include <parlavista/term_pattern.h>
#include <parlavista/text.h>

#include "literal_lexicon.h"
#include "mt_endpoint.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace parlavista {
namespace {

using namespace std::chrono_literals;
using testing::mtAnswer;
using testing::TestServer;

// JSON string literal for a canned answer segment.
std::string quoted(const std::string& text) {
  // Quotes and backslashes are the characters escaped here, so canned answers must not hold raw
  // control characters such as a newline, which JSON does not allow inside a string.
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The endpoint: `answer` maps the request's q (and sl, tl) to the translated
// text; detected is sl, or "fr" for auto unless `detect` says otherwise.
struct Endpoint {
  // By default the text comes back as it arrived, placeholders included. What a test then sees
  // changed is the work of the pipeline's own protection, restoration and correction steps.
  std::function<std::string(const std::string& q, const std::string& sl, const std::string& tl)> answer =
      [](const std::string& q, const std::string&, const std::string&) { return q; };
  std::function<std::string(const std::string& q)> detect = [](const std::string&) { return std::string("fr"); };
  // Read afresh on each request, so a test can switch the endpoint between failing and answering
  // while the server is running.
  bool fail = false;

  // The handler captures this object by pointer, so an Endpoint must outlive its server. The tests
  // declare the Endpoint first, which makes it the last of the two to be destroyed.
  TestServer::Handler handler() {
    return [this](const httplib::Request& req, httplib::Response& res) {
      if (fail) {
        res.status = 503;
        return;
      }
      const std::string q = req.get_param_value("q"), sl = req.get_param_value("sl"), tl = req.get_param_value("tl");
      // Detection is consulted just for "auto"; a request that names its source gets that same
      // language reported back.
      const std::string detected = sl == "auto" ? detect(q) : sl;
      // The body is a list holding one [translated, original] segment. Both strings go through
      // quoted, because chat text may contain quotes or backslashes.
      res.set_content(mtAnswer("[[" + quoted(answer(q, sl, tl)) + "," + quoted(q) + "]]", detected),
                      "application/json");
    };
  }
};

// Unless a test passes datasets, the options point at the "none" fixture folder and drop warnings,
// so a test that hands in no entries does not depend on the shipped data.
ServicesOptions optionsFor(const TestServer& server, std::shared_ptr<const DatasetSource> datasets = nullptr) {
  ServicesOptions options;
  options.mt.endpoint = server.endpoint();
  options.mt.headTimeout = 3000ms;
  options.datasets =
      datasets ? datasets : std::make_shared<FolderDatasetSource>(std::string(LEXICON_FIXTURES) + "/none");
  options.warn = [](const std::string&) {};
  return options;
}

std::optional<std::string> translate(Services& services, const std::string& text, std::string_view source,
                                     LanguageCode target, std::shared_ptr<const EntryList> entries = nullptr,
                                     ChatLineOptions options = {}) {
  // The parsed source is dereferenced unchecked, so callers must pass "auto" or a supported
  // language code. The parse test further down covers the rejected spellings by calling the parser
  // directly.
  auto future = translateChatLine(services, text, std::move(entries), *parseSourceLanguage(source), target, options);
  // Twenty seconds is well above the 3-second head timeout, so a slow endpoint should end as an
  // ordinary failed translation first. Running out of time here is recorded as a test failure,
  // which tells it apart from a translation that properly gave nothing.
  if (future.wait_for(20s) != std::future_status::ready) {
    ADD_FAILURE() << "translation did not finish: " << text;
    return std::nullopt;
  }
  return future.get();
}

// The shipped lexicon, loaded once for the tests that need it.
struct ShippedLexicon {
  static std::shared_ptr<const EntryList> entries() {
    // A function-local static, so the load happens at the first call and later calls share the
    // same list.
    static const std::shared_ptr<const EntryList> list = [] {
      Services services(ServicesOptions{
          .datasets = std::make_shared<FolderDatasetSource>(defaultAssetsDir()), .warn = nullptr, .mt = {}});
      // The Services object ends with this lambda; the returned shared pointer is what keeps the
      // entries alive afterwards.
      return services.lexicon()->entries;
    }();
    return list;
  }
};

// Entries made for one test; their text is constant data.
struct EntrySpec {
  // The fields are views, so the text given must outlive the entries built from it; string
  // literals do. Aliases are the exception in listOf, which has the list keep them.
  std::string_view fr, en, es = {}, pt = {};
  std::vector<std::string_view> aliases = {};
  std::string_view category = "chat";
  bool contextSensitive = false;
};

std::shared_ptr<const EntryList> listOf(const std::vector<EntrySpec>& specs) {
  auto list = std::make_shared<EntryList>();
  for (const EntrySpec& spec : specs) {
    LexiconEntry entry;
    entry.fr = spec.fr;
    entry.en = spec.en;
    // A missing Spanish or Portuguese form is left unassigned rather than set to an empty string.
    // The row "no_target_form_no_candidate" relies on this: its entry has no Spanish form, so the
    // word is left alone for a Spanish target.
    if (!spec.es.empty()) entry.es = spec.es;
    if (!spec.pt.empty()) entry.pt = spec.pt;
    std::vector<std::string> aliases(spec.aliases.begin(), spec.aliases.end());
    // The local vector ends with this iteration, so the entry refers to what the list keeps, not
    // to the vector.
    entry.aliases_fr = list->keep(aliases);
    entry.category = spec.category;
    entry.context_sensitive = spec.contextSensitive;
    list->push_back(entry);
  }
  return list;
}

// --- with the shipped lexicon, identity endpoint ------------------------------------

struct LineCase {
  const char* name;
  const char* text;
  const char* source;
  LanguageCode target;
  const char* expected;
  std::size_t requests;  // requests the endpoint receives
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class ShippedLines : public ::testing::TestWithParam<LineCase> {};

// Each row gets its own server and Services, so no row can be answered from a result cached by
// another and the request counts stay exact.
TEST_P(ShippedLines, TranslateAsExpected) {
  const LineCase& c = GetParam();
  Endpoint endpoint;
  TestServer server(endpoint.handler());
  Services services(optionsFor(server));
  const auto result = translate(services, c.text, c.source, c.target, ShippedLexicon::entries());
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, c.expected);
  // The identity endpoint would hand back many of these lines unchanged anyway. The request count
  // is what shows that a blank line, a lone prefix or a same-language line was settled without
  // sending anything.
  EXPECT_EQ(server.requests().size(), c.requests);
}

// A row with 0 requests is answered from the lexicon or returned as it is. In "/w Kiki Bouftou
// Royal" the prefix is set aside, the rest matches an entry as a whole, and the prefix is put back
// in front. In the rows with 1 request, protected parts come back rendered while the other words
// stay as sent, as with "regarde" and "et". Coordinates are also tidied: "[ 4 , -18 ]" becomes
// "[4,-18]".
INSTANTIATE_TEST_SUITE_P(
    Cases, ShippedLines,
    ::testing::Values(
        LineCase{"whole_bracketed_line_from_the_lexicon", "[Bouftou Royal]", "fr", LanguageCode::en, "[Royal Gobball]",
                 0},
        LineCase{"whole_line_with_prefix", "/w Kiki Bouftou Royal", "fr", LanguageCode::es, "/w Kiki Jalató Real", 0},
        LineCase{"whole_line_alias", "[fm]", "fr", LanguageCode::en, "[smithmagic]", 0},
        LineCase{"quantity_prefix_and_suffix", "regarde [2x Bouftou Royal] et [Bouftou Royal x3] et [3 Bouftou Royal]",
                 "fr", LanguageCode::en, "regarde [2x Royal Gobball] et [Royal Gobball x3] et [3 Royal Gobball]", 1},
        LineCase{"bracket_words_coordinates_variables", "go [pl] [ fm ] en [ 4 , -18 ] avec %name%", "fr",
                 LanguageCode::en, "go [PL] [FM] en [4,-18] avec %name%", 1},
        LineCase{"unknown_bracketed_name_stays", "regarde [Truc Inconnu Zorglub] ici", "fr", LanguageCode::en,
                 "regarde [Truc Inconnu Zorglub] ici", 1},
        LineCase{"dungeon_phrase_en", "dj bouftou royal", "fr", LanguageCode::en, "Royal Gobball Dungeon", 1},
        LineCase{"dungeon_phrase_es", "dj bouftou royal", "fr", LanguageCode::es, "Mazmorra Jalató Real", 1},
        LineCase{"dungeon_phrase_named_in_english", "who for Royal Gobball dungeon?", "en", LanguageCode::fr,
                 "who for donjon Bouftou Royal?", 1},
        // The body is itself a lexicon form (an alias of "LF group").
        LineCase{"timestamp_prefix_kept", "[14:05] (Guilde) de Kiki : cherche groupe", "fr", LanguageCode::en,
                 "[14:05] (Guilde) de Kiki : LF group", 0},
        LineCase{"timestamp_prefix_kept_before_a_translation", "[14:05] (Guilde) de Kiki : on se voit demain", "fr",
                 LanguageCode::en, "[14:05] (Guilde) de Kiki : on se voit demain", 1},
        LineCase{"lone_prefix_unchanged", "[14:05] Kiki :", "fr", LanguageCode::en, "[14:05] Kiki :", 0},
        LineCase{"blank_unchanged", "   ", "fr", LanguageCode::en, "   ", 0},
        LineCase{"same_language_unchanged", "salut", "fr", LanguageCode::fr, "salut", 0}));

// --- the scripted endpoint ---------------------------------------------------------

TEST(Pipeline, MangledPlaceholdersAreRestored) {
  Endpoint endpoint;
  // The endpoint spaces out the first placeholder and lower-cases the second.
  endpoint.answer = [](const std::string& q, const std::string&, const std::string&) {
    std::string out = std::regex_replace(q, std::regex("ZzDofus0zZ"), "Zz Dofus 0 zZ");
    return std::regex_replace(out, std::regex("ZzDofus1zZ"), "zzdofus1zz");
  };
  TestServer server(endpoint.handler());
  Services services(optionsFor(server));
  // Both names are protected separately, so each of the two mangled spellings has its own target
  // to bring back. The quantity "2x" belongs to the second bracket and must return with it.
  const auto result = translate(services, "regarde [Bouftou Royal] et [2x Bouftou Royal]", "fr", LanguageCode::en,
                                ShippedLexicon::entries());
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, "regarde [Royal Gobball] et [2x Royal Gobball]");
}

TEST(Pipeline, APhraseCapturingAnEarlierPlaceholderIsRestoredInFull) {
  Endpoint endpoint;
  TestServer server(endpoint.handler());
  Services services(optionsFor(server));
  // The dungeon phrase is protected first; a phrase row that captures it nests
  // that placeholder inside its own target.
  TermPatternStore patterns;
  // Preparation is run on its own first to confirm that this line really goes to the endpoint. A
  // line answered whole from the lexicon would never carry a placeholder, and the checks below
  // would then prove nothing.
  const auto prepared = prepareChatLine(u"LF dj bouftou royal", LiteralLexicon(ShippedLexicon::entries()), patterns,
                                        LanguageCode::fr, LanguageCode::en, {});
  ASSERT_EQ(prepared.outcome, PreparedChatLine::Outcome::Request);
  const auto result = translate(services, "LF dj bouftou royal", "fr", LanguageCode::en, ShippedLexicon::entries());
  ASSERT_TRUE(result);
  // Finding no "Zz" means no part of a placeholder is left, neither the outer one nor one nested
  // in its target.
  EXPECT_EQ(result->find("Zz"), std::string::npos) << *result;
  EXPECT_NE(result->find("Royal Gobball Dungeon"), std::string::npos) << *result;
}

TEST(Pipeline, AutoRedirectGivesFrenchWithEnglishRenderingsAndTheFrenchChain) {
  Endpoint endpoint;
  endpoint.detect = [](const std::string&) { return std::string("en"); };
  // The second request (en -> fr) answers with an English-flavoured "DJ" the
  // French chain turns into "donjon".
  endpoint.answer = [](const std::string& q, const std::string& sl, const std::string& tl) {
    // Everything before the first placeholder is replaced and the rest of q is kept. This needs a
    // placeholder in q, since substr would throw if find came back with npos.
    if (sl == "en" && tl == "fr") return "qui pour le DJ " + q.substr(q.find("ZzDofus"));
    return q;
  };
  TestServer server(endpoint.handler());
  Services services(optionsFor(server));
  // The first request is auto to English and the endpoint detects English, which is already the
  // target, so a second request goes from English to French. The bracketed name keeps the English
  // rendering protected for the original target, while the correction follows the new target: "le
  // DJ" becomes "le donjon".
  const auto result =
      translate(services, "who for [Bouftou Royal]", "auto", LanguageCode::en, ShippedLexicon::entries());
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, "qui pour le donjon [Royal Gobball]");
  ASSERT_EQ(server.requests().size(), 2u);
  EXPECT_EQ(server.requests()[1].sl, "en");
  EXPECT_EQ(server.requests()[1].tl, "fr");
}

TEST(Pipeline, TheSameLineTwiceSendsOneRequest) {
  Endpoint endpoint;
  TestServer server(endpoint.handler());
  Services services(optionsFor(server));
  // The first call must be finished before the second starts, so that its result is in the cache
  // by then. The helper waits for the future, which ensures this.
  const auto first = translate(services, "on se retrouve au zaap", "fr", LanguageCode::en);
  const auto second = translate(services, "on se retrouve au zaap", "fr", LanguageCode::en);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(*first, *second);
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST(Pipeline, NoLexiconModeKeepsThePrefixAndTheAnswerUntrimmed) {
  Endpoint endpoint;
  endpoint.answer = [](const std::string& q, const std::string&, const std::string&) { return "  " + q + " DJ  "; };
  TestServer server(endpoint.handler());
  Services services(optionsFor(server));
  const auto result = translate(services, "/g dj bouftou royal [pl]", "fr", LanguageCode::en, ShippedLexicon::entries(),
                                {.useLexicon = false});
  ASSERT_TRUE(result);
  // The three spaces after "/g" are the prefix's own one plus the two that open the answer. "dj
  // bouftou royal" and "[pl]" come back untouched because nothing is protected or corrected in
  // this mode.
  EXPECT_EQ(*result, "/g   dj bouftou royal [pl] DJ  ");
  // The key of a request without protection is apart from the lexicon mode's.
  EXPECT_TRUE(services.mtCache().lookup("nolx|fr|en|dj bouftou royal [pl]"));
  // The same line with the lexicon in use must miss the entry stored above. Sharing it would
  // return unprotected text, and the request count would stay at 1 instead of reaching 2.
  const auto again = translate(services, "/g dj bouftou royal [pl]", "fr", LanguageCode::en, ShippedLexicon::entries());
  ASSERT_TRUE(again);
  EXPECT_EQ(server.requests().size(), 2u);
}

TEST(Pipeline, AFailedEndpointGivesNothingAndIsNotCached) {
  Endpoint endpoint;
  endpoint.fail = true;
  TestServer server(endpoint.handler());
  Services services(optionsFor(server));
  EXPECT_EQ(translate(services, "salut tout le monde", "fr", LanguageCode::en), std::nullopt);
  EXPECT_EQ(translate(services, "salut tout le monde", "fr", LanguageCode::en, nullptr, {.useLexicon = false}),
            std::nullopt);
  // Neither mode may store a failure, or the line would keep failing after the endpoint recovers.
  EXPECT_EQ(services.mtCache().size(), 0u);
  endpoint.fail = false;
  EXPECT_TRUE(translate(services, "salut tout le monde", "fr", LanguageCode::en));
  // Two refused requests and one answered: had a failure been remembered, the last call would not
  // have reached the endpoint.
  EXPECT_EQ(server.requests().size(), 3u);
}

// The callback form says why a line gave nothing, and a line with a result
// carries no reason.
TEST(Pipeline, ALineThatGivesNothingSaysWhy) {
  Endpoint endpoint;
  endpoint.fail = true;
  TestServer server(endpoint.handler());
  Services services(optionsFor(server));
  auto outcome = [&](const std::string& text, ChatLineOptions options) {
    std::promise<ChatLineOutcome> promise;
    auto future = promise.get_future();
    // The promise turns the callback into something the test can wait for with a time limit. A
    // promise can be set just once, so the callback has to come exactly once per line; a second
    // call would throw.
    translateChatLine(services, text, nullptr, LanguageCode::fr, LanguageCode::en, options,
                      [&promise](ChatLineOutcome out) { promise.set_value(std::move(out)); });
    if (future.wait_for(20s) != std::future_status::ready) {
      ADD_FAILURE() << "translation did not finish: " << text;
      return ChatLineOutcome{};
    }
    return future.get();
  };
  // Failures are compared whole, so the code, the status number and the message must all match.
  const MtFailure unavailable{MtFailureCode::Status, 503, "status 503"};
  struct Case {
    std::string text;
    bool useLexicon;
    std::optional<MtFailure> failure;
  };
  // In the third row the byte C3 opens a two-byte sequence but a space follows, so the text is not
  // valid UTF-8; the later C3 A9 is a proper "é". Its status number is 0, unlike the 503 rows,
  // which carry the endpoint's answer. The blank row succeeds although the endpoint is failing.
  const Case cases[] = {
      {"salut tout le monde", true, unavailable},
      {"[12:01] Kiki : salut tout le monde", false, unavailable},
      {"caf\xC3 ou th\xC3\xA9 ?", true, MtFailure{MtFailureCode::MalformedText, 0, "text is not well-formed UTF-8"}},
      {"   ", true, std::nullopt},  // nothing to translate: the input as it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ChatLineOutcome out = outcome(c.text, {.useLexicon = c.useLexicon});
    EXPECT_EQ(out.failure, c.failure);
    // Exactly one side is filled: a line has either a text or a failure, never both and never
    // neither.
    EXPECT_EQ(out.text.has_value(), !c.failure.has_value());
  }
  endpoint.fail = false;
  const ChatLineOutcome out = outcome("salut tout le monde", {});
  EXPECT_TRUE(out.text);
  EXPECT_EQ(out.failure, std::nullopt);
}

// A source setting is parsed once, where it comes in: "auto" or a language
// code, exactly.
TEST(Pipeline, ASourceSettingIsAutoOrALanguageCode) {
  const std::pair<const char*, std::optional<SourceLanguage>> cases[] = {
      {"auto", SourceLanguage::automatic()},
      {"fr", LanguageCode::fr},
      {"en", LanguageCode::en},
      {"es", LanguageCode::es},
      {"pt", LanguageCode::pt},
      {"de", std::nullopt},
      {"AUTO", std::nullopt},
      {"Fr", std::nullopt},
      {"", std::nullopt},
      {" fr", std::nullopt},
  };
  // Matching is exact, so other capitals, surrounding spaces and unsupported languages give no
  // value instead of falling back to "auto".
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(parseSourceLanguage(text), expected) << text;
    if (expected) {
      // An accepted setting gives back the same spelling through name(), so it can be written out
      // and parsed again.
      EXPECT_EQ(expected->name(), text);
    }
  }
}

// --- the lexicon steps on small handed lists -----------------------------------------

struct PrepareCase {
  const char* name;
  std::vector<EntrySpec> entries;
  const char16_t* text;
  const char* source;
  LanguageCode target;
  const char16_t* working;               // the text sent
  std::vector<const char16_t*> targets;  // the placeholders' targets, in order
};

void PrintTo(const PrepareCase& c, std::ostream* os) { *os << c.name; }

class LexiconSteps : public ::testing::TestWithParam<PrepareCase> {};

// Checks what would be sent, without sending it. The working text shows where placeholders stand,
// and the target list, in numeric order, shows what each would be replaced with.
TEST_P(LexiconSteps, ProtectAsExpected) {
  const PrepareCase& c = GetParam();
  const auto handed = listOf(c.entries);
  Services services(ServicesOptions{.datasets = nullptr, .warn = nullptr, .mt = {.endpoint = "http://127.0.0.1:9"}});
  const auto working = services.workingEntries(handed);
  const auto indexed = indexedLexicon(services.termIndex(working));
  const LiteralLexicon literal(working);
  // Each row runs through both lexicon views over the same working entries, so a difference
  // between the indexed lookup and the literal one fails the test. The cast gives both list
  // elements one pointer type.
  for (const LexiconView* lexicon : {indexed.get(), static_cast<const LexiconView*>(&literal)}) {
    // A new store for each view, so the second run cannot lean on patterns left by the first.
    TermPatternStore patterns;
    const PreparedChatLine line =
        prepareChatLine(c.text, *lexicon, patterns, *parseSourceLanguage(c.source), c.target, {});
    EXPECT_EQ(toUtf8(line.text), toUtf8(c.working));
    std::vector<std::string> targets, expected;
    for (const auto& pair : line.placeholders.pairs()) targets.push_back(toUtf8(pair.target));
    for (const char16_t* t : c.targets) expected.push_back(toUtf8(t));
    EXPECT_EQ(targets, expected);
  }
}

// Order matters in several rows. Were "zorglub" replaced before "zorglub géant", the text would
// hold a placeholder followed by a stray "géant". Were "bouftou" protected inside "laine de
// bouftou", the longer term would no longer match and "Gobball Wool" would be lost. In "un
// craqueleur" the alias renders just like the bare name, so the name alone is taken and "un" stays
// in the sentence.
INSTANTIATE_TEST_SUITE_P(
    Cases, LexiconSteps,
    ::testing::Values(
        // (A made-up word: "bouftou" itself is a family name, protected
        // whatever the lexicon says.)
        PrepareCase{"context_sensitive_single_word_left_in_free_text",
                    {{.fr = "Zorglub", .en = "Zorgle", .category = "trade_and_craft", .contextSensitive = true}},
                    u"un zorglub ici",
                    "fr",
                    LanguageCode::en,
                    u"un zorglub ici",
                    {}},
        PrepareCase{"context_sensitive_word_answers_a_bracket",
                    {{.fr = "Zorglub", .en = "Zorgle", .category = "trade_and_craft", .contextSensitive = true}},
                    u"un [Zorglub] ici",
                    "fr",
                    LanguageCode::en,
                    u"un ZzDofus0zZ ici",
                    {u"[Zorgle]"}},
        PrepareCase{"context_sensitive_form_with_a_space_is_protected",
                    {{.fr = "pierre ponce", .en = "pumice", .category = "trade_and_craft", .contextSensitive = true}},
                    u"vends pierre ponce",
                    "fr",
                    LanguageCode::en,
                    u"vends ZzDofus0zZ",
                    {u"pumice"}},
        PrepareCase{"level_and_stop_words_never_candidates",
                    {{.fr = "niveau 200", .en = "level 200"}, {.fr = "base", .en = "Base"}},
                    u"base niveau 200",
                    "fr",
                    LanguageCode::en,
                    u"base niveau 200",
                    {}},
        PrepareCase{"longer_candidate_first",
                    {{.fr = "Zorglub", .en = "Zorgle"}, {.fr = "Zorglub Géant", .en = "Giant Zorgle"}},
                    u"on tape zorglub géant puis zorglub",
                    "fr",
                    LanguageCode::en,
                    u"on tape ZzDofus0zZ puis ZzDofus1zZ",
                    {u"Giant Zorgle", u"Zorgle"}},
        PrepareCase{"no_target_form_no_candidate",
                    {{.fr = "Zorglubette", .en = "Zorgle"}},
                    u"une zorglubette",
                    "fr",
                    LanguageCode::es,
                    u"une zorglubette",
                    {}},
        // A class, boss or family name inside a longer lexicon term rendered
        // otherwise is left for the lexicon step, which keeps the term whole.
        PrepareCase{"family_name_inside_a_longer_term_left_whole",
                    {{.fr = "Laine de Bouftou", .en = "Gobball Wool", .category = "trade_and_craft"}},
                    u"laine de bouftou en stock",
                    "fr",
                    LanguageCode::en,
                    u"ZzDofus0zZ en stock",
                    {u"Gobball Wool"}},
        PrepareCase{"family_name_outside_the_longer_term_still_protected",
                    {{.fr = "Laine de Bouftou", .en = "Gobball Wool", .category = "trade_and_craft"}},
                    u"bouftou et laine de bouftou",
                    "fr",
                    LanguageCode::en,
                    u"ZzDofus0zZ et ZzDofus1zZ",
                    {u"Gobball", u"Gobball Wool"}},
        PrepareCase{"boss_and_class_names_inside_longer_terms_left_whole",
                    {{.fr = "Antre du Bouftou Royal", .en = "Royal Gobball's Lair", .es = "Guarida del Jalató Real"},
                     {.fr = "Panoplie du Sacrieur", .en = "Sacrier Set", .es = "Set del Sacrógrito"}},
                    u"antre du bouftou royal et panoplie du sacrieur",
                    "fr",
                    LanguageCode::es,
                    u"ZzDofus0zZ et ZzDofus1zZ",
                    {u"Guarida del Jalató Real", u"Set del Sacrógrito"}},
        // A longer form with the same rendering (an alias with its article)
        // does not hold the name back, so the article is not swallowed.
        PrepareCase{"same_rendering_longer_form_does_not_count",
                    {{.fr = "Craqueleur", .en = "Crackler", .aliases = {"un craqueleur"}, .category = "monster"}},
                    u"un craqueleur ici",
                    "fr",
                    LanguageCode::en,
                    u"un ZzDofus0zZ ici",
                    {u"Crackler"}},
        PrepareCase{"english_source_uses_the_english_form_only",
                    {{.fr = "Zorglubette", .en = "Zorgle", .es = "Zorglita", .aliases = {"zorgle"}}},
                    u"zorglubette or zorgle",
                    "en",
                    LanguageCode::es,
                    u"zorglubette or ZzDofus0zZ",
                    {u"Zorglita"}}));

}  // namespace
}  // namespace parlavista

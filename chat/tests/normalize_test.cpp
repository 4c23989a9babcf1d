// Chat normalization and source-language detection through the engine API.
// Row-by-row agreement with JavaScript's RegExp is checked by the differential
// tests (rules_differential_*, normalize_differential_dispatch); these tests pin
// the documented examples, the detection scores and the dispatch.
#include <parlavista/normalize.h>
#include <parlavista/rule_registry.h>
#include <parlavista/rules.h>
#include <parlavista/text.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using namespace parlavista;

namespace {

// One sample: a chat line in UTF-8 and the language its scores should lead to, ties and zero
// scores included.
struct DetectionCase {
  const char* text;
  LanguageCode expected;
};

// Scores in the comments: fr / en / es / pt.
const DetectionCase kDetectionCases[] = {
    {"", LanguageCode::fr},
    {"   \t ", LanguageCode::fr},
    {"hi", LanguageCode::fr},  // nothing scores
    {"ok", LanguageCode::fr},
    {"no", LanguageCode::fr},
    {"je the", LanguageCode::fr},                        // 2 / 2: tie goes to fr
    {"para com", LanguageCode::es},                      // es 2.2 / pt 2.2: tie goes to es
    {"ça va", LanguageCode::fr},                         // 3 from the ç test
    {"caça ao tesouro", LanguageCode::fr},               // fr 5 (ç test + «ça» inside «caça»), pt 4
    {"você vem?", LanguageCode::fr},                     // fr 1.5 from «ê»; «você» not counted
    {"vocês vem", LanguageCode::pt},                     // pt 2.2 beats fr 1.5
    {"qui pour taper le boss", LanguageCode::fr},        // fr 4
    {"¿quién?", LanguageCode::es},                       // es 6.2, fr 1.5
    {"busco grupo para mazmorra", LanguageCode::es},     // es 6.6
    {"procuro grupo para calabouço", LanguageCode::pt},  // pt 8.4, es 2.2
    {"LFG dungeon, anyone?", LanguageCode::en},          // lowered before the word lists
    {"WTS Royal Gobball set", LanguageCode::en},
    {"não sei", LanguageCode::pt},            // «ã» +4
    {"mañana", LanguageCode::es},             // «ñ» +4
    {"the the the je je", LanguageCode::en},  // matches are counted: en 6, fr 4
    {"quien quién kien", LanguageCode::es},
    {"vlw obg flw", LanguageCode::pt},
    {"slt, qqn pour un donjon ?", LanguageCode::fr},
};

class Detection : public ::testing::TestWithParam<DetectionCase> {};

// Each sample takes two routes, detectSourceLanguage() alone and normalizeChat() with the
// automatic setting, so a dispatcher that reports something other than the detector's answer fails
// on the second check. Comparing names instead of enum values makes a failure print a readable
// code next to the text.
TEST_P(Detection, GuessesTheLanguage) {
  const DetectionCase& c = GetParam();
  // The explicit std::string selects the UTF-8 overload; detectSourceLanguage() also takes UTF-16
  // text.
  EXPECT_EQ(languageName(detectSourceLanguage(std::string(c.text))), languageName(c.expected)) << c.text;
  EXPECT_EQ(languageName(normalizeChat(c.text, SourceLanguage::automatic()).detectedLanguage), languageName(c.expected))
      << c.text;
}

INSTANTIATE_TEST_SUITE_P(Samples, Detection, ::testing::ValuesIn(kDetectionCases));

// The documented input/output examples of each normalizer.
struct NormalizationCase {
  // Read by both normalizeWith() and parseSourceLanguage(), so it has to be a code that the two
  // understand alike.
  const char* language;
  const char* input;
  // Compared byte for byte, spacing included: "reste au cac du boss" is expected with two spaces
  // before "boss".
  const char* expected;
};

// Rows whose input equals the expected text check that a rule does not fire. In Spanish, "vamos pa
// la mazmo" turns "pa" into "para", while "2 pa" and "exo pa" must come back as they went in. A
// change that widens a pattern shows up in these rows first.
const NormalizationCase kNormalizationCases[] = {
    {"en", "r u lfg dg", "are you lfg dungeon"},
    {"en", "im omw brb", "I am on my way be right back"},
    {"en", "2m5 each", "2.5M kamas each"},
    {"en", "1.5mk", "1.5M kamas"},
    {"en", "500kk", "500k kamas"},
    {"en", "inv pls", "invite please"},
    {"en", "fri 2 farmin", "Frigost 2 farming"},
    {"fr", "pano ZzDofus0zZ", "panoplie ZzDofus0zZ"},
    {"fr", "on fé un donjon ?", "on fait un donjon ?"},
    {"fr", "ki ve venir", "qui veut venir"},
    {"fr", "chui cho pour le br", "je suis chaud pour le br"},
    {"fr", "cherche 2 glaces pour dj glace", "cherche 2 places pour donjon de glace"},
    {"fr", "1 glace dispo", "1 place disponible"},
    {"fr", "une glace dispo", "1 place disponible"},
    {"fr", "g drop la clé br", "j'ai drop la clé du Bouftou Royal"},
    {"fr", "qui pour fri 3", "qui veut faire Frigost 3"},
    {"fr", "FRI 3", "Frigost 3"},
    {"fr", "inv stp", "invite s'il te plaît"},
    {"fr", "tp moi stp", "téléporte-moi s'il te plaît"},
    {"fr", "on go taper le vortex", "on va combattre le vortex"},
    {"fr", "on go taper les mobs", "on va faire combattre les monstres"},
    {"fr", "rdv zaap astrub", "rendez-vous au zaap astrub"},
    {"fr", "qui pour la rdv", "qui veut faire la Reine des Voleurs"},
    {"fr", "dj rdv", "donjon Reine des Voleurs"},
    {"fr", "reste au cac du boss", "reste à distance de  boss"},
    {"fr", "reste au cac derrière lui", "reste à distance de derrière lui"},
    {"fr", "pano br dispo 2m5", "panoplie Bouftou Royal disponible 2.5M kamas"},
    {"fr", "sa te dit un donjon ?", "ça te dit un donjon ?"},
    {"fr", "taper le dj", "faire le dj"},
    {"fr", "os le mob", "one-shot le monstre"},
    {"fr", "30min", "30 min"},
    {"fr", "slt tlm, qqn pr dj glours ?", "salut tout le monde, quelqu'un pour donjon Glourséleste ?"},
    {"fr", "jai crash, je reco", "mon jeu a planté, je me reconnecte"},
    {"fr", "Rox", "DPS"},
    {"fr", "koli 3v3", "kolizéum 3v3"},
    {"pt", "vc vem cmg?", "você vem comigo?"},
    {"pt", "n sei", "não sei"},
    {"pt", "q vc quer", "que você quer"},
    {"pt", "ta bugado", "está bugado"},
    {"pt", "to indo", "estou indo"},
    {"pt", "pra vc", "para você"},
    {"pt", "bora la", "vamos"},
    {"pt", "blz, flw", "combinado, até mais"},
    {"pt", "inv", "convida"},
    {"pt", "inv pfv", "convida por favor"},
    {"pt", "inv por favor", "convida por favor"},
    {"pt", "tp cala", "teleporta ao calabouço"},
    {"pt", "set papatudo real", "conjunto de Papatudo Real"},
    {"pt", "os no mob", "derrotar de um golpe o monstro"},
    {"pt", "levei dc", "meu jogo travou"},
    {"pt", "2m5", "2.5M kamas"},
    {"es", "porfa", "por favor"},
    {"es", "toy en mazmo", "estoy en mazmorra"},
    {"es", "q haces", "que haces"},
    {"es", "k onda", "que onda"},
    {"es", "kien va", "quién va"},
    {"es", "vamos pa la mazmo", "vamos para la mazmorra"},
    {"es", "busco grupo pa koli", "busco grupo para Koliseo"},
    {"es", "alguien pa?", "alguien para?"},
    {"es", "creo q si", "creo que si"},
    {"es", "pa q", "pa que"},
    {"es", "ret pa", "reducción de PA"},
    {"es", "set jalato real", "set de Jalató Real"},
    {"es", "a mele", "cuerpo a cuerpo"},
    {"es", "no regateo", "precio fijo"},
    // «pa» meaning action points stays unchanged in Spanish.
    {"es", "+1 pa hacer", "+1 pa hacer"},
    {"es", "2 pa", "2 pa"},
    {"es", "exo pa", "exo pa"},
    {"es", "pozo pa", "pozo pa"},
    // A bare «br», «fé», «n» stays.
    {"fr", "le br", "le br"},
    {"fr", "fé", "fé"},
    {"pt", "n", "n"},
    // Accented words at \b count only next to an ASCII word character.
    {"fr", "île des glace", "île des glace"},
};

// Calls a normalizer directly, past normalizeChat(), which gives the tests a reference to hold the
// dispatcher against. Any code other than "fr" and "en" goes to normalizeIberianChat() together
// with the code, since that one function serves both Spanish and Portuguese.
std::string normalizeWith(std::string_view language, const std::string& text) {
  if (language == "fr") return normalizeFrenchChat(text);
  if (language == "en") return normalizeEnglishChat(text);
  return normalizeIberianChat(text, language);
}

class Normalization : public ::testing::TestWithParam<NormalizationCase> {};

TEST_P(Normalization, RewritesTheDocumentedExamples) {
  const NormalizationCase& c = GetParam();
  // The direct call comes first to tell two failures apart: if this check fails the rules are at
  // fault, and if only the checks after it fail the dispatch is.
  EXPECT_EQ(normalizeWith(c.language, c.input), c.expected) << c.language << ": " << c.input;
  // The dispatcher runs the same normalizer and reports its language.
  const NormalizationResult r = normalizeChat(c.input, *parseSourceLanguage(c.language));
  EXPECT_EQ(r.normalized, c.expected);
  EXPECT_EQ(languageName(r.detectedLanguage), c.language);
}

INSTANTIATE_TEST_SUITE_P(Samples, Normalization, ::testing::ValuesIn(kNormalizationCases));

// Blank text scores nothing, so detection falls back to fr. The whitespace must survive as it is:
// " \t " comes back with its spaces and tab, neither trimmed nor collapsed.
TEST(NormalizeChat, EmptyAndBlankTextsAreFrenchAndUnchanged) {
  for (const char* text : {"", "   ", " \t "}) {
    const NormalizationResult r = normalizeChat(text, SourceLanguage::automatic());
    EXPECT_EQ(r.normalized, text);
    EXPECT_EQ(r.detectedLanguage, LanguageCode::fr);
  }
  // An explicit code skips detection, so the loop above does not cover empty input for the other
  // three languages; this one does, and the direct calls after it leave out the dispatcher too.
  for (LanguageCode language : {LanguageCode::fr, LanguageCode::en, LanguageCode::es, LanguageCode::pt})
    EXPECT_EQ(normalizeChat("", language).normalized, "");
  EXPECT_EQ(normalizeEnglishChat(std::string()), "");
  EXPECT_EQ(normalizeFrenchChat(std::string()), "");
  EXPECT_EQ(normalizeIberianChat(std::string(), "es"), "");
}

TEST(NormalizeChat, ExplicitCodeIsUsedWithoutScoring) {
  // A French line with "en" runs the English rules and reports "en".
  const NormalizationResult en = normalizeChat("slt, inv pls stp", LanguageCode::en);
  EXPECT_EQ(en.detectedLanguage, LanguageCode::en);
  EXPECT_EQ(en.normalized, normalizeEnglishChat(std::string("slt, inv pls stp")));
  // "slt" and "stp" are words the French rules rewrite, so finding them untouched shows that no
  // French row ran, while "inv pls" becoming "invite please" shows that the English rows did.
  EXPECT_EQ(en.normalized, "slt, invite please stp");
  // A Spanish line with "fr" runs the French rules.
  EXPECT_EQ(normalizeChat("busco grupo pa koli", LanguageCode::fr).detectedLanguage, LanguageCode::fr);
}

// Checks detection and dispatch together. The first check pins the reported language; the second
// compares the text with a direct call to that language's normalizer, so a result that names the
// right language but was produced by another normalizer's rules still fails.
TEST(NormalizeChat, AutoRunsTheDetectedLanguagesRules) {
  const std::vector<std::pair<const char*, const char*>> lines = {
      {"slt tlm, qqn pr dj glours ?", "fr"},
      {"r u lfg dg", "en"},
      {"busco grupo pa koli", "es"},
      {"procuro grp pra calabouço", "pt"},
  };
  for (const auto& [line, language] : lines) {
    const NormalizationResult r = normalizeChat(line, SourceLanguage::automatic());
    EXPECT_EQ(languageName(r.detectedLanguage), language) << line;
    EXPECT_EQ(r.normalized, normalizeWith(language, line)) << line;
  }
}

// A code other than "es" or "pt" gets just the row that splits a number from its unit: "5min"
// becomes "5 min" and "2cbt" becomes "2 cbt". "vc vem cmg?" staying as it is shows that the
// Portuguese rows, which would give "você vem comigo?", were left out.
TEST(NormalizeIberianChat, OtherCodesRunOnlyTheSharedRow) {
  EXPECT_EQ(normalizeIberianChat(std::string("5min"), "de"), "5 min");
  EXPECT_EQ(normalizeIberianChat(std::string("vc vem cmg? 2cbt"), "fr"), "vc vem cmg? 2 cbt");
  // The shared row opens both language tables.
  EXPECT_EQ(normalizeIberianChat(std::string("5min"), "es"), "5 min");
  EXPECT_EQ(normalizeIberianChat(std::string("5min"), "pt"), "5 min");
}

// Pins the row counts, so that a row lost from a rule file or dropped in parsing is noticed.
// Adding or removing a row on purpose means changing the number here as well.
TEST(ChatRuleTables, HoldEveryRow) {
  EXPECT_EQ(RuleTable::embedded(chatTables(), "english-chat.rules").size(), 20u);
  // This table refers to a replacement function by name, so parse() is given one under that name.
  // Only the row count is read, which is why a stub returning an empty string is enough.
  EXPECT_EQ(RuleTable::parse(*chatTables().file("french-chat.rules"), "french-chat.rules",
                             {{"firstGlaceToPlaces", [](const rx::Match&) { return std::u16string(); }}})
                .size(),
            224u);
  EXPECT_EQ(RuleTable::embedded(chatTables(), "iberian-chat-common.rules").size(), 1u);
  EXPECT_EQ(RuleTable::embedded(chatTables(), "iberian-chat-es.rules").size(), 77u);  // shared row + 76
  EXPECT_EQ(RuleTable::parse(*chatTables().file("iberian-chat-pt.rules"), "iberian-chat-pt.rules",
                             {{"inviteWithOptionalPlease", [](const rx::Match&) { return std::u16string(); }}})
                .size(),
            89u);  // shared row + 88
}

// The line mixes accented capitals, abbreviations, a price and an emoji. The emoji takes two
// UTF-16 units but four UTF-8 bytes, so an entry point that miscounted or split it would give a
// different result from the other.
TEST(NormalizeChat, Utf16AndUtf8EntryPointsAgree) {
  const std::string line = "Éé qqn pr dj glours ? 2m5 😀";
  EXPECT_EQ(toUtf8(normalizeFrenchChat(toUtf16(line))), normalizeFrenchChat(line));
  EXPECT_EQ(detectSourceLanguage(toUtf16(line)), detectSourceLanguage(line));
}

TEST(NormalizeChat, IsSafeToCallFromManyThreads) {
  // The threads start before anything was normalized in this process, so they
  // also race on compiling the tables.
  const std::vector<std::pair<std::string, std::string>> inputs = {
      {"slt tlm, qqn pr dj glours ?", "auto"},
      {"busco grupo pa koli", "auto"},
      {"r u lfg dg", "en"},
      {"inv pfv, tp cala", "pt"},
  };
  constexpr int kThreads = 8;
  constexpr int kRounds = 100;
  // Sized before the threads start, so the outer vector never reallocates under them. Each thread
  // appends only to its own results[t], which is why no lock is needed.
  std::vector<std::vector<NormalizationResult>> results(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRounds; ++i) {
        // Adding t staggers the threads: in round 0, thread 0 takes the first input, thread 1 the
        // second, and thread 4 the first again. Different languages are thus in use at once, and
        // some threads share one.
        const auto& [text, language] = inputs[(t + i) % inputs.size()];
        results[t].push_back(normalizeChat(text, *parseSourceLanguage(language)));
      }
    });
  }
  // The results may be read only after every thread has been joined.
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kRounds; ++i) {
      const auto& [text, language] = inputs[(t + i) % inputs.size()];
      // Computed again on one thread as the reference. The index expression must stay the same as
      // in the thread body, or results[t][i] would be compared with the answer for another line.
      const NormalizationResult expected = normalizeChat(text, *parseSourceLanguage(language));
      EXPECT_EQ(results[t][i].normalized, expected.normalized);
      EXPECT_EQ(results[t][i].detectedLanguage, expected.detectedLanguage);
    }
  }
}

}  // namespace

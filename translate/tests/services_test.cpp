// The services object: one lexicon load per object, published only after a
// merge of the datasets, and one result cache that every request goes through.
#include <parlavista/intelligibility.h>
#include <parlavista/offline.h>
#include <parlavista/pipeline.h>
#include <parlavista/services.h>

#include <gtest/gtest.h>

namespace parlavista {
namespace {

// Checks what a Services object owns: its lexicon, the list it publishes, its search index and its
// result cache. Options come from one helper that picks a fixture folder and a local endpoint
// where nothing answers, so a successful result must come from the cache or the lexicon. The first
// call to lexicon() triggers the load, and publication is checked after it. The last tests use two
// objects side by side to show that neither sees the other's state.
std::string fixture(std::string_view name) { return std::string(LEXICON_FIXTURES) + "/" + std::string(name); }

ServicesOptions quiet(std::string_view folder, std::vector<std::string>* warnings = nullptr) {
  ServicesOptions options;
  options.datasets = std::make_shared<FolderDatasetSource>(fixture(folder));
  // The callback holds the raw pointer, so the vector must outlive the Services; passing none
  // drops the messages.
  options.warn = [warnings](const std::string& message) {
    if (warnings) warnings->push_back(message);
  };
  // Nothing listens here: a request that misses the cache fails fast.
  options.mt.endpoint = "http://127.0.0.1:9";
  return options;
}

TEST(Services, LoadsOnceFromTheirSourceAndPublishes) {
  Services services(quiet("full"));
  EXPECT_EQ(services.publishedEntries(), nullptr);  // nothing before the load
  const auto lexicon = services.lexicon();
  EXPECT_EQ(lexicon->entries->size(), 258u);
  EXPECT_EQ(services.publishedEntries(), lexicon->entries);
  EXPECT_EQ(services.lexicon(), lexicon);
  EXPECT_EQ(services.lexiconSearchIndex(), services.lexiconSearchIndex());
  // Compared by address: the index works on the loaded list itself, not on a copy.
  EXPECT_EQ(&services.lexiconSearchIndex()->entries(), lexicon->entries.get());
}

TEST(Services, AFallbackLoadPublishesNothing) {
  std::vector<std::string> warnings;
  Services services(quiet("none", &warnings));
  // This call performs the load, so it has to come before the two checks below, which would
  // otherwise look at an object that has loaded nothing.
  EXPECT_EQ(services.lexicon()->origin, LexiconOrigin::BuiltinFallback);
  EXPECT_EQ(services.publishedEntries(), nullptr);
  EXPECT_EQ(warnings.size(), 1u);
}

TEST(Services, TwoObjectsShareNothing) {
  Services a(quiet("full")), b(quiet("none"));
  EXPECT_NE(a.lexicon(), b.lexicon());
  EXPECT_NE(&a.mtCache(), &b.mtCache());
  a.mtCache().store("k", MtResult{"t", LanguageCode::en});
  EXPECT_TRUE(a.mtCache().lookup("k"));
  EXPECT_FALSE(b.mtCache().lookup("k"));
}

TEST(Services, CachedRequestAnswersFromTheCacheWithoutSending) {
  Services services(quiet("none"));
  // The caller supplies the key, so seeding the cache under the same key is enough to answer the
  // request below.
  services.mtCache().store("fr|en|salut", MtResult{"hi", LanguageCode::en});
  auto hit = services.requestCachedMachineTranslation("fr|en|salut", "salut", LanguageCode::fr, LanguageCode::en).get();
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->text, "hi");
  // A miss goes to the (unreachable) endpoint: a failure, not stored.
  auto miss =
      services.requestCachedMachineTranslation("fr|en|encore", "encore", LanguageCode::fr, LanguageCode::en).get();
  // A failed request completes its future with an empty result instead of throwing, and the cache
  // still holds just the seeded entry.
  EXPECT_FALSE(miss);
  EXPECT_EQ(services.mtCache().size(), 1u);
}

// Everything a translation keeps between calls belongs to its services
// object: two objects with different lexicons in one process, used in turn,
// each give their own lexicon's results.
TEST(Services, TwoLexiconsInOneProcessEachGiveTheirOwnResults) {
  struct Side {
    std::unique_ptr<Services> services;
    std::shared_ptr<const EntryList> entries;
    std::string offline, chatLine, assess;
  };
  auto sideWith = [](std::string_view en, std::string_view known) {
    Side side;
    side.services = std::make_unique<Services>(quiet("none"));
    // The list keeps the text its entries refer to, so the entries stay valid for as long as the
    // list does.
    auto list = std::make_shared<EntryList>();
    LexiconEntry zorglub;
    zorglub.fr = list->keep("Zorglub Géant");
    zorglub.en = list->keep(en);
    list->push_back(zorglub);
    // Using one word as both its French and English form makes it known to this side alone, which
    // the intelligibility check relies on.
    LexiconEntry word;
    word.fr = list->keep(known);
    word.en = list->keep(known);
    list->push_back(word);
    side.entries = list;
    return side;
  };
  Side a = sideWith("Giant Zorgle", "grrmpf"), b = sideWith("Huge Blorp", "vrrt");
  // The second round runs when both sides already hold whatever they cached in the first, so a
  // result leaking between them would show up here.
  for (int round = 0; round < 2; ++round) {
    for (Side* side : {&a, &b}) {
      Services& services = *side->services;
      side->offline =
          translateOffline(services, "on tape le zorglub géant", side->entries, LanguageCode::fr, LanguageCode::en);
      side->chatLine = translateChatLine(services, "[Zorglub Géant]", side->entries, LanguageCode::fr, LanguageCode::en)
                           .get()
                           .value_or("null");
      side->assess = toJson(
          assessIntelligibility(services, "grrmpf vrrt", LanguageCode::en, side->entries, std::nullopt, std::nullopt));
    }
    EXPECT_EQ(a.offline, "on tape the Giant Zorgle");
    EXPECT_EQ(b.offline, "on tape the Huge Blorp");
    EXPECT_EQ(a.chatLine, "[Giant Zorgle]");
    EXPECT_EQ(b.chatLine, "[Huge Blorp]");
    // Side a knows "grrmpf", so of the two tokens just "vrrt" is unrecognized, giving a count of
    // 1; side b is the reverse. The JSON is compared as text, so field order counts too.
    EXPECT_EQ(a.assess, R"j({"isIncomprehensible":false,"score":2,"reasons":["unrecognized_consonant_sms(1)"],)j"
                        R"j("unknownTokens":["vrrt"],"detectedLanguage":"en"})j");
    EXPECT_EQ(b.assess, R"j({"isIncomprehensible":false,"score":2,"reasons":["unrecognized_consonant_sms(1)"],)j"
                        R"j("unknownTokens":["grrmpf"],"detectedLanguage":"en"})j");
  }
}

}  // namespace
}  // namespace parlavista

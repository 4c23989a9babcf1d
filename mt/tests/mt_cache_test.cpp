// Machine-translation result cache and the cached request.
#include "parlavista/mt_cache.h"

#include "mt_endpoint.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <utility>
#include <vector>

namespace parlavista {
namespace {

using namespace std::chrono_literals;
using testing::mtAnswer;
using testing::TestServer;

std::string key(int i) { return "auto|en|line " + std::to_string(i); }
MtResult result(int i) { return MtResult{"text " + std::to_string(i), LanguageCode::en}; }

MtOutcome awaitOutcome(std::future<MtOutcome> f) {
  if (f.wait_for(60s) != std::future_status::ready) {  // bounds a hang only
    ADD_FAILURE() << "request did not finish";
    return MtFailure{MtFailureCode::Cancelled, 0, "the test gave up waiting"};
  }
  return f.get();
}
std::optional<MtResult> await(std::future<MtOutcome> f) { return awaitOutcome(std::move(f)); }

TEST(MtResultCache, EvictsFirstStoredKeyEvenRightAfterAHit) {
  MtResultCache cache;
  for (int i = 0; i < 300; ++i) cache.store(key(i), result(i));
  EXPECT_EQ(cache.size(), 300u);
  ASSERT_EQ(cache.lookup(key(0)), result(0));  // a hit does not refresh the entry
  cache.store(key(300), result(300));
  EXPECT_EQ(cache.size(), 300u);
  EXPECT_FALSE(cache.lookup(key(0)));
  EXPECT_EQ(cache.lookup(key(1)), result(1));
  EXPECT_EQ(cache.lookup(key(300)), result(300));
  cache.store(key(301), result(301));
  EXPECT_FALSE(cache.lookup(key(1)));
  EXPECT_EQ(cache.lookup(key(2)), result(2));
}

TEST(MtResultCache, StoringAnExistingKeyReplacesValueAndKeepsItsPlace) {
  MtResultCache cache;
  for (int i = 0; i < 300; ++i) cache.store(key(i), result(i));
  MtResult redirected{"other", LanguageCode::fr};
  cache.store(key(0), redirected);  // no eviction: the key is already there
  EXPECT_EQ(cache.size(), 300u);
  EXPECT_EQ(cache.lookup(key(0)), redirected);
  EXPECT_EQ(cache.lookup(key(299)), result(299));
  cache.store(key(300), result(300));  // key 0 is still the oldest
  EXPECT_FALSE(cache.lookup(key(0)));
  EXPECT_EQ(cache.lookup(key(1)), result(1));
}

TEST(MtResultCache, KeyForms) {
  EXPECT_EQ(mtCacheKeyWithoutLexicon(SourceLanguage::automatic(), LanguageCode::en, "salut a tous"),
            "nolx|auto|en|salut a tous");
  EXPECT_EQ(mtCacheKeyWithLexicon(SourceLanguage::automatic(), LanguageCode::en, "salut a tous"),
            "auto|en|salut a tous");
  EXPECT_EQ(mtCacheKeyWithLexicon(LanguageCode::pt, LanguageCode::fr, "ZzDofus0zZ ok"), "pt|fr|ZzDofus0zZ ok");
  EXPECT_EQ(mtCacheKeyWithoutLexicon(LanguageCode::es, LanguageCode::pt, ""), "nolx|es|pt|");
}

TEST(MtResultCache, ConcurrentStoresKeepTheBound) {
  MtResultCache cache;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&cache, t] {
      for (int i = 0; i < 500; ++i) {
        cache.store(key(t * 1000 + i), result(i));
        cache.lookup(key(t * 1000 + i / 2));
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(cache.size(), 300u);
}

TEST(MtResultCache, SameKeyTwiceInARowSendsOneRequest) {
  TestServer server([](const httplib::Request&, httplib::Response& res) {
    res.set_content(mtAnswer(R"([["Hello"]])", "fr"), "application/json");
  });
  MtClient client(MtClientOptions{server.endpoint(), 2s});
  MtResultCache cache;
  const std::string line = "Salut";
  const std::string k = mtCacheKeyWithoutLexicon(SourceLanguage::automatic(), LanguageCode::en, line);
  auto first =
      await(requestCachedMachineTranslation(client, cache, k, line, SourceLanguage::automatic(), LanguageCode::en));
  auto second =
      await(requestCachedMachineTranslation(client, cache, k, line, SourceLanguage::automatic(), LanguageCode::en));
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, (MtResult{"Hello", LanguageCode::en}));
  EXPECT_EQ(second, first);
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(cache.size(), 1u);
}

TEST(MtResultCache, LexiconOnAndOffAreTwoEntries) {
  TestServer server([](const httplib::Request&, httplib::Response& res) {
    res.set_content(mtAnswer(R"([["hi all"]])", "fr"), "application/json");
  });
  MtClient client(MtClientOptions{server.endpoint(), 2s});
  MtResultCache cache;
  const std::string line = "salut a tous";
  for (const std::string& k : {mtCacheKeyWithoutLexicon(LanguageCode::fr, LanguageCode::en, line),
                               mtCacheKeyWithLexicon(LanguageCode::fr, LanguageCode::en, line)}) {
    ASSERT_TRUE(await(requestCachedMachineTranslation(client, cache, k, line, LanguageCode::fr, LanguageCode::en)));
  }
  EXPECT_EQ(server.requests().size(), 2u);
  EXPECT_EQ(cache.size(), 2u);
}

TEST(MtResultCache, FailuresAreNotStored) {
  std::atomic<int> calls{0};
  TestServer server([&](const httplib::Request&, httplib::Response& res) {
    if (calls++ == 0) {
      res.status = 503;
      return;
    }
    res.set_content(mtAnswer(R"([["works"]])", "fr"), "application/json");
  });
  MtClient client(MtClientOptions{server.endpoint(), 2s});
  MtResultCache cache;
  const std::string k = mtCacheKeyWithLexicon(LanguageCode::fr, LanguageCode::en, "ca marche");
  const MtOutcome failed =
      awaitOutcome(requestCachedMachineTranslation(client, cache, k, "ca marche", LanguageCode::fr, LanguageCode::en));
  ASSERT_FALSE(failed);
  // The caller gets the reason; the cache gets nothing.
  EXPECT_EQ(failed.failure(), (MtFailure{MtFailureCode::Status, 503, "status 503"}));
  EXPECT_EQ(cache.size(), 0u);
  auto r = await(requestCachedMachineTranslation(client, cache, k, "ca marche", LanguageCode::fr, LanguageCode::en));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->text, "works");
  EXPECT_EQ(cache.lookup(k), r);
  EXPECT_EQ(server.requests().size(), 2u);
}

TEST(MtResultCache, OverlappingMissesForOneKeyBothSendAndTheLaterOneStays) {
  // Every wait below ends on its event; the deadlines only bound a hang.
  constexpr auto kHang = 60s;
  std::atomic<int> calls{0};
  std::promise<void> firstArrived;
  std::promise<void> firstMayAnswer;
  const std::shared_future<void> firstGate = firstMayAnswer.get_future().share();
  TestServer server([&](const httplib::Request&, httplib::Response& res) {
    const int n = calls++;
    if (n == 0) {
      // The first request is still in flight when the second one answers,
      // and answers last.
      firstArrived.set_value();
      firstGate.wait_for(kHang);
    }
    res.set_content(mtAnswer("[[\"answer " + std::to_string(n) + "\"]]", "fr"), "application/json");
  });
  // Lets the first answer go; on an early way out too, before the server stops.
  struct Gate {
    std::promise<void>& promise;
    bool open = false;
    void letGo() {
      if (!std::exchange(open, true)) promise.set_value();
    }
    ~Gate() { letGo(); }
  } gate{firstMayAnswer};
  MtClient client(MtClientOptions{.endpoint = server.endpoint(), .headTimeout = 2 * kHang});
  MtResultCache cache;
  const std::string k = mtCacheKeyWithLexicon(LanguageCode::fr, LanguageCode::en, "encore");
  auto a = requestCachedMachineTranslation(client, cache, k, "encore", LanguageCode::fr, LanguageCode::en);
  // The second request leaves once the handler holds the first one.
  ASSERT_EQ(firstArrived.get_future().wait_for(kHang), std::future_status::ready);
  auto b = requestCachedMachineTranslation(client, cache, k, "encore", LanguageCode::fr, LanguageCode::en);
  auto rb = await(std::move(b));
  ASSERT_TRUE(rb);
  EXPECT_EQ(rb->text, "answer 1");
  EXPECT_EQ(cache.lookup(k), rb);
  gate.letGo();
  auto ra = await(std::move(a));
  ASSERT_TRUE(ra);
  EXPECT_EQ(ra->text, "answer 0");
  EXPECT_EQ(cache.lookup(k), ra);  // stored last
  EXPECT_EQ(cache.size(), 1u);
  EXPECT_EQ(server.requests().size(), 2u);
}

}  // namespace
}  // namespace parlavista

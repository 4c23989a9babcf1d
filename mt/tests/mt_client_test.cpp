// Machine-translation client against a real HTTP server on 127.0.0.1.
#include "parlavista/mt_client.h"

#include "parlavista/engine_error.h"

#include "mt_endpoint.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <thread>
#include <vector>

namespace parlavista {
namespace {

using namespace std::chrono_literals;
using testing::mtAnswer;
using testing::TestServer;

// Short head time-out so that the time-out cases stay fast.
constexpr auto kTestTimeout = 300ms;
// Head time-out of the cases where nothing is meant to time out: generous, so
// that a loaded machine does not turn a slow answer into a failure.
constexpr auto kAnswerTime = 3s;

MtOutcome await(std::future<MtOutcome> f) {
  if (f.wait_for(20s) != std::future_status::ready) {
    ADD_FAILURE() << "request did not finish";
    return MtFailure{MtFailureCode::Cancelled, 0, "the test gave up waiting"};
  }
  return f.get();
}

// The code of a failed outcome (a success fails the test).
std::optional<MtFailureCode> failureCode(const MtOutcome& outcome) {
  if (outcome) {
    ADD_FAILURE() << "unexpected success: " << outcome->text;
    return std::nullopt;
  }
  return outcome.failure().code;
}

// Runs `call` and gives the code of the EngineError it throws.
template <typename Call>
std::optional<EngineErrorCode> engineErrorOf(Call call) {
  try {
    call();
  } catch (const EngineError& e) {
    return e.code();
  }
  return std::nullopt;
}

MtClientOptions optionsFor(const TestServer& server) { return MtClientOptions{server.endpoint(), kAnswerTime}; }
MtClientOptions shortHeadTimeoutFor(const TestServer& server) {
  return MtClientOptions{server.endpoint(), kTestTimeout};
}

void json(httplib::Response& res, const std::string& body) { res.set_content(body, "application/json; charset=utf-8"); }

TEST(MtClient, ConcatenatesSegmentsAndSkipsNullPieces) {
  TestServer server([](const httplib::Request&, httplib::Response& res) {
    json(res, mtAnswer(R"([["Hello ","Salut ",null,null,1],[null,"x"],[],["world","monde"],["!"]])", "fr"));
  });
  MtClient client(optionsFor(server));
  auto r = await(client.requestMachineTranslation("Salut monde!", LanguageCode::fr, LanguageCode::en));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->text, "Hello world!");
  EXPECT_EQ(r->effectiveTarget, LanguageCode::en);
  ASSERT_EQ(server.requests().size(), 1u);
}

TEST(MtClient, EmptySegmentListGivesEmptyText) {
  TestServer server([](const httplib::Request&, httplib::Response& res) { json(res, mtAnswer("[]", "fr")); });
  MtClient client(optionsFor(server));
  auto r = await(client.requestMachineTranslation("   ", LanguageCode::fr, LanguageCode::es));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->text, "");
  EXPECT_EQ(r->effectiveTarget, LanguageCode::es);
  // The text is sent unchanged, not trimmed.
  EXPECT_EQ(server.requests().at(0).q, "   ");
}

TEST(MtClient, ExactQueryString) {
  TestServer server([](const httplib::Request&, httplib::Response& res) { json(res, mtAnswer(R"([["ok"]])", "fr")); });
  MtClient client(optionsFor(server));
  const std::string text = "Déjà vu & co + 100% 🎉 -_.!~*'()/?#=é\t";
  ASSERT_TRUE(await(client.requestMachineTranslation(text, SourceLanguage::automatic(), LanguageCode::en)));
  auto requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  // Expected encoding taken from node's encodeURIComponent.
  EXPECT_EQ(requests[0].target,
            "/translate_a/single?client=gtx&sl=auto&tl=en&dt=t&q="
            "D%C3%A9j%C3%A0%20vu%20%26%20co%20%2B%20100%25%20%F0%9F%8E%89%20-_.!~*'()%2F%3F%23%3D%C3%A9%09");
  EXPECT_EQ(requests[0].q, text);
  EXPECT_FALSE(requests[0].hasCookie);
}

TEST(MtClient, EndpointWithTrailingSlash) {
  TestServer server([](const httplib::Request&, httplib::Response& res) { json(res, mtAnswer(R"([["ok"]])", "fr")); });
  MtClient client(MtClientOptions{server.endpoint() + "/", kTestTimeout});
  ASSERT_TRUE(await(client.requestMachineTranslation("a", LanguageCode::fr, LanguageCode::en)));
  EXPECT_EQ(server.requests().at(0).target.rfind("/translate_a/single?", 0), 0u);
}

// Endpoint addresses a player may type: the request's path and query are
// appended to them, so only a scheme, a host, a port and a path prefix fit.
TEST(MtClient, EndpointCheck) {
  const struct {
    std::string_view endpoint;
    bool usable;
  } cases[] = {
      {"https://translate.googleapis.com", true},
      {"http://127.0.0.1:8080", true},
      {"HTTPS://Mirror.Example/mt/", true},
      {"http://[::1]:9000/base", true},
      {"ftp://example.org", false},
      {"translate.googleapis.com", false},
      {"https://", false},
      {"https:///path", false},
      {"https://user:secret@example.org", false},
      {"https://example.org/?key=1", false},
      {"https://example.org/#top", false},
      {"https://exa mple.org", false},
      {"https://example.org:99999", false},
      {"https://example.org:", false},
      {"https://example.org:80x", false},
      {"http://[::1", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(!mtEndpointProblem(c.endpoint), c.usable) << c.endpoint;
}

TEST(MtClient, SetEndpointMovesLaterRequests) {
  TestServer first([](const httplib::Request&, httplib::Response& res) { json(res, mtAnswer(R"([["one"]])", "fr")); });
  TestServer second([](const httplib::Request&, httplib::Response& res) { json(res, mtAnswer(R"([["two"]])", "fr")); });
  MtClient client(optionsFor(first));
  EXPECT_EQ(await(client.requestMachineTranslation("a", LanguageCode::fr, LanguageCode::en))->text, "one");
  client.setEndpoint(second.endpoint() + "/");
  EXPECT_EQ(client.endpoint(), second.endpoint() + "/");
  EXPECT_EQ(await(client.requestMachineTranslation("a", LanguageCode::fr, LanguageCode::en))->text, "two");
  EXPECT_EQ(engineErrorOf([&] { client.setEndpoint("file:///etc/passwd"); }), EngineErrorCode::BadEndpoint);
  EXPECT_EQ(client.endpoint(), second.endpoint() + "/");
  EXPECT_EQ(first.requests().size(), 1u);
  EXPECT_EQ(second.requests().size(), 1u);
}

TEST(MtClient, InvalidTextIsRefusedBeforeSending) {
  TestServer server([](const httplib::Request&, httplib::Response& res) { json(res, mtAnswer(R"([["ok"]])", "fr")); });
  MtClient client(optionsFor(server));
  // A lone surrogate (CESU form), a truncated sequence, an overlong form, a stray continuation byte.
  for (std::string bad :
       {std::string("a\xED\xA0\x80"), std::string("caf\xC3"), std::string("\xC0\xAF"), std::string("x\x80y")}) {
    EXPECT_EQ(
        engineErrorOf([&] { client.requestMachineTranslation(bad, SourceLanguage::automatic(), LanguageCode::fr); }),
        EngineErrorCode::MalformedText);
  }
  EXPECT_EQ(engineErrorOf([] { encodeUriComponent("\xED\xB0\x80"); }), EngineErrorCode::MalformedText);
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(server.requests().empty());
}

// Source "auto" and a text already in the target language: a second request
// to the other language of the pair.
TEST(MtClient, RedirectWhenTextIsAlreadyInTarget) {
  struct Case {
    LanguageCode target;
    const char* tl;
    const char* secondTl;
    LanguageCode effective;
  };
  for (Case c :
       {Case{LanguageCode::en, "en", "fr", LanguageCode::fr}, Case{LanguageCode::fr, "fr", "en", LanguageCode::en},
        Case{LanguageCode::es, "es", "fr", LanguageCode::fr}, Case{LanguageCode::pt, "pt", "fr", LanguageCode::fr}}) {
    SCOPED_TRACE(c.tl);
    std::string detected = c.tl;
    TestServer server([&](const httplib::Request& req, httplib::Response& res) {
      if (req.get_param_value("sl") == "auto") {
        res.set_header("Set-Cookie", "session=1; Path=/");
        json(res, mtAnswer(R"([["first"]])", detected));
      } else {
        json(res, mtAnswer(R"([["sec","x"],["ond","y"]])", detected));
      }
    });
    MtClient client(optionsFor(server));
    auto r = await(client.requestMachineTranslation("some text", SourceLanguage::automatic(), c.target));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text, "second");
    EXPECT_EQ(r->effectiveTarget, c.effective);
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].target,
              std::string("/translate_a/single?client=gtx&sl=") + c.tl + "&tl=" + c.secondTl + "&dt=t&q=some%20text");
    // The cookie set by the first answer is not sent back.
    EXPECT_FALSE(requests[1].hasCookie);
  }
}

TEST(MtClient, NoRedirectForExplicitSourceOrOtherDetection) {
  struct Case {
    const char* source;
    const char* detected;
  };
  for (Case c : {Case{"en", "fr"}, Case{"fr", "fr"}, Case{"auto", "es"}, Case{"auto", "FR"}}) {
    SCOPED_TRACE(std::string(c.source) + "/" + c.detected);
    std::string detected = c.detected;
    TestServer server(
        [&](const httplib::Request&, httplib::Response& res) { json(res, mtAnswer(R"([["only"]])", detected)); });
    MtClient client(optionsFor(server));
    auto r = await(client.requestMachineTranslation("texte", *parseSourceLanguage(c.source), LanguageCode::fr));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text, "only");
    EXPECT_EQ(r->effectiveTarget, LanguageCode::fr);
    EXPECT_EQ(server.requests().size(), 1u);
  }
}

TEST(MtClient, RedirectSecondRequestFailureStatusKeepsFirstAnswer) {
  // 503 comes with a body far above the size limit: a non-success body is not read.
  for (int status : {404, 500, 302, 503}) {
    SCOPED_TRACE(status);
    TestServer server([&](const httplib::Request& req, httplib::Response& res) {
      if (req.get_param_value("sl") == "auto") {
        json(res, mtAnswer(R"([["Hello ", "x"],["there"]])", "en"));
      } else {
        res.status = status;
        if (status == 302) res.set_header("Location", "/translate_a/single?sl=auto");
        json(res, status == 503 ? std::string(3 * kMtMaxBodyBytes, ' ') : mtAnswer(R"([["ignored"]])", "en"));
      }
    });
    MtClient client(optionsFor(server));
    auto r = await(client.requestMachineTranslation("Hello there", SourceLanguage::automatic(), LanguageCode::en));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text, "Hello there");
    EXPECT_EQ(r->effectiveTarget, LanguageCode::en);
    EXPECT_EQ(server.requests().size(), 2u);  // the 302 is not followed
  }
}

TEST(MtClient, RedirectSecondRequestBrokenGivesNull) {
  enum class Break { cutConnection, notJson, noSegments };
  for (Break b : {Break::cutConnection, Break::notJson, Break::noSegments}) {
    SCOPED_TRACE(static_cast<int>(b));
    TestServer server([&](const httplib::Request& req, httplib::Response& res) {
      if (req.get_param_value("sl") == "auto") {
        json(res, mtAnswer(R"([["Hello"]])", "en"));
      } else if (b == Break::cutConnection) {
        // Announces 1000 bytes, sends a few, then drops the connection.
        res.set_content_provider(1000, "application/json", [](std::size_t, std::size_t, httplib::DataSink& sink) {
          sink.write("[[[\"Bon", 7);
          return false;
        });
      } else if (b == Break::notJson) {
        res.set_content("<html>oops</html>", "text/html");
      } else {
        json(res, "[null,null,\"en\"]");
      }
    });
    MtClient client(optionsFor(server));
    auto r = await(client.requestMachineTranslation("Hello", SourceLanguage::automatic(), LanguageCode::en));
    EXPECT_EQ(failureCode(r), b == Break::cutConnection ? MtFailureCode::Network : MtFailureCode::UnreadableAnswer);
    EXPECT_EQ(server.requests().size(), 2u);
  }
}

// How the endpoint answers one request in the deadline cases below.
enum class Answer {
  Timely,       // the whole answer at once
  LateHead,     // the head after 4 head time-outs
  StalledBody,  // the head, then half the body, then nothing
  Trickle,      // the head, then one byte every 20 ms (fast enough, never ending)
  SlowTrickle,  // the head, then one byte every 150 ms (below the low-speed limit)
};

void answerWith(Answer answer, const std::string& body, httplib::Response& res) {
  // Every wait below is bounded, so the server thread always ends.
  const auto until = std::chrono::steady_clock::now() + 4s;
  switch (answer) {
    case Answer::Timely: json(res, body); return;
    case Answer::LateHead:
      std::this_thread::sleep_for(4 * kTestTimeout);
      json(res, body);
      return;
    case Answer::StalledBody:
      res.set_chunked_content_provider("application/json", [body, until](std::size_t, httplib::DataSink& sink) {
        sink.write(body.data(), body.size() / 2);
        while (std::chrono::steady_clock::now() < until && sink.is_writable()) std::this_thread::sleep_for(20ms);
        return false;
      });
      return;
    case Answer::Trickle:
    case Answer::SlowTrickle: {
      const auto pause = answer == Answer::Trickle ? 20ms : 150ms;
      res.set_chunked_content_provider("application/json", [until, pause](std::size_t, httplib::DataSink& sink) {
        sink.write("[", 1);
        while (std::chrono::steady_clock::now() < until) {
          std::this_thread::sleep_for(pause);
          if (!sink.write(" ", 1)) break;
        }
        return false;
      });
      return;
    }
  }
}

// Head within 600 ms, the whole answer within 600 + 700 ms, and at least 10
// bytes of body in every 400 ms after the head.
MtClientOptions deadlineLimits() {
  MtClientOptions limits;
  limits.headTimeout = 2 * kTestTimeout;
  limits.bodyTimeout = 700ms;
  limits.lowSpeedBytes = 10;
  limits.lowSpeedTime = 400ms;
  return limits;
}

TEST(MtClient, EveryRequestHasDeadlines) {
  MtClientOptions limits = deadlineLimits();
  struct Case {
    Answer first, second;  // the second request: the already-in-target one
    bool succeeds;
  };
  const Case cases[] = {
      {Answer::Timely, Answer::Timely, true},       {Answer::LateHead, Answer::Timely, false},
      {Answer::StalledBody, Answer::Timely, false}, {Answer::Trickle, Answer::Timely, false},
      {Answer::SlowTrickle, Answer::Timely, false}, {Answer::Timely, Answer::LateHead, false},
      {Answer::Timely, Answer::StalledBody, false}, {Answer::Timely, Answer::Trickle, false},
      {Answer::Timely, Answer::SlowTrickle, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.first)) + "/" + std::to_string(static_cast<int>(c.second)));
    TestServer server([&](const httplib::Request& req, httplib::Response& res) {
      if (req.get_param_value("sl") == "auto") answerWith(c.first, mtAnswer(R"([["Hello"]])", "en"), res);
      else answerWith(c.second, mtAnswer(R"([["Bonjour"]])", "en"), res);
    });
    limits.endpoint = server.endpoint();
    MtClient client(limits);
    const auto start = std::chrono::steady_clock::now();
    auto r = await(client.requestMachineTranslation("Hello", SourceLanguage::automatic(), LanguageCode::en));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.ok(), c.succeeds);
    if (r) {
      EXPECT_EQ(r->text, "Bonjour");
    } else {
      EXPECT_EQ(r.failure().code, MtFailureCode::TimeOut) << r.failure().message;
    }
    // Each request gives up by its own deadline (1.3 s), long before the
    // server would have finished (4 s).
    EXPECT_LT(elapsed, 2 * (limits.headTimeout + limits.bodyTimeout) + 500ms);
  }
}

// What a failed request reports, by the way the endpoint fails.
TEST(MtClient, FailuresSayWhy) {
  MtClientOptions limits = deadlineLimits();
  enum class Endpoint { LateHead, StalledBody, Trickle, Status503, GarbageBody, Refused };
  struct Case {
    Endpoint endpoint;
    MtFailure expected;
  };
  const Case cases[] = {
      {Endpoint::LateHead, {MtFailureCode::TimeOut, 0, "time-out after 600 ms"}},
      {Endpoint::StalledBody,
       {MtFailureCode::TimeOut, 0, "time-out: the answer stalled (fewer than 10 bytes in 400 ms)"}},
      {Endpoint::Trickle, {MtFailureCode::TimeOut, 0, "time-out after 1300 ms"}},
      {Endpoint::Status503, {MtFailureCode::Status, 503, "status 503"}},
      {Endpoint::GarbageBody, {MtFailureCode::UnreadableAnswer, 0, "unreadable answer"}},
      {Endpoint::Refused,
       {MtFailureCode::Network, 0, std::string("network: ") + curl_easy_strerror(CURLE_COULDNT_CONNECT)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected.message);
    const std::string body = mtAnswer(R"([["Hello"]])", "fr");
    auto server = std::make_unique<TestServer>([&](const httplib::Request&, httplib::Response& res) {
      switch (c.endpoint) {
        case Endpoint::LateHead: return answerWith(Answer::LateHead, body, res);
        case Endpoint::StalledBody: return answerWith(Answer::StalledBody, body, res);
        case Endpoint::Trickle: return answerWith(Answer::Trickle, body, res);
        case Endpoint::Status503: res.status = 503; return json(res, body);
        case Endpoint::GarbageBody: return json(res, "<html>try again later</html>");
        case Endpoint::Refused: return;
      }
    });
    limits.endpoint = server->endpoint();
    if (c.endpoint == Endpoint::Refused) server.reset();  // nothing listens on the port any more
    MtClient client(limits);
    const MtOutcome r = await(client.requestMachineTranslation("texte secret", LanguageCode::fr, LanguageCode::en));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.failure(), c.expected);
    // The page sees null, whatever the reason.
    EXPECT_EQ(static_cast<std::optional<MtResult>>(r), std::nullopt);
  }
}

TEST(MtClient, SlowButSteadyBodyWithinTheBoundIsRead) {
  // A body that keeps coming faster than the low-speed limit is read in full
  // when it ends before the overall deadline.
  TestServer server([](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/json", [](std::size_t, httplib::DataSink& sink) {
      const std::string body = mtAnswer(R"([["steady"]])", "fr");
      for (char c : body) {
        sink.write(&c, 1);
        std::this_thread::sleep_for(2ms);
      }
      sink.done();
      return true;
    });
  });
  MtClientOptions limits = optionsFor(server);
  limits.lowSpeedBytes = 20;
  limits.lowSpeedTime = 200ms;
  MtClient client(limits);
  auto r = await(client.requestMachineTranslation("texte", LanguageCode::fr, LanguageCode::en));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->text, "steady");
}

TEST(MtClient, MalformedFirstAnswersGiveNull) {
  struct Case {
    int status;
    const char* body;
  };
  for (Case c :
       {Case{200, "not json"}, Case{200, "{\"0\":[[\"a\"]]}"}, Case{200, "\"text\""}, Case{200, "[]"},
        Case{200, "[null,null,\"fr\"]"}, Case{200, "[\"abc\",null,\"fr\"]"}, Case{200, "[{\"a\":1},null,\"fr\"]"},
        Case{200, "[[[\"a\"]],null,\"fr\""}, Case{200, ""}, Case{404, "[[[\"a\"]],null,\"fr\"]"},
        Case{500, "[[[\"a\"]],null,\"fr\"]"}, Case{302, "[[[\"a\"]],null,\"fr\"]"}}) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
    TestServer server([&](const httplib::Request&, httplib::Response& res) {
      res.status = c.status;
      if (c.status == 302) res.set_header("Location", "/elsewhere");
      json(res, c.body);
    });
    MtClient client(optionsFor(server));
    const MtOutcome r = await(client.requestMachineTranslation("texte", LanguageCode::fr, LanguageCode::en));
    ASSERT_FALSE(r);
    if (c.status == 200) {
      EXPECT_EQ(r.failure(), (MtFailure{MtFailureCode::UnreadableAnswer, 0, "unreadable answer"}));
    } else {
      EXPECT_EQ(r.failure(), (MtFailure{MtFailureCode::Status, c.status, "status " + std::to_string(c.status)}));
    }
    EXPECT_EQ(server.requests().size(), 1u);  // a redirect is not followed
  }
}

TEST(MtClient, ConnectionRefusedGivesNull) {
  int port;
  {
    TestServer server([](const httplib::Request&, httplib::Response&) {});
    port = server.port();
  }
  MtClient client(MtClientOptions{"http://127.0.0.1:" + std::to_string(port), kTestTimeout});
  const MtOutcome r = await(client.requestMachineTranslation("texte", LanguageCode::fr, LanguageCode::en));
  ASSERT_FALSE(r);
  // libcurl's description, without the address.
  EXPECT_EQ(r.failure(), (MtFailure{MtFailureCode::Network, 0,
                                    std::string("network: ") + curl_easy_strerror(CURLE_COULDNT_CONNECT)}));
}

TEST(MtClient, UnsupportedSchemeGivesNull) {
  MtClient client(MtClientOptions{"file:///etc", kTestTimeout});
  EXPECT_EQ(failureCode(await(client.requestMachineTranslation("texte", LanguageCode::fr, LanguageCode::en))),
            MtFailureCode::Network);
}

TEST(MtClient, LateResponseHeadTimesOut) {
  TestServer server([](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(4 * kTestTimeout);
    json(res, mtAnswer(R"([["too late"]])", "fr"));
  });
  MtClient client(shortHeadTimeoutFor(server));
  auto start = std::chrono::steady_clock::now();
  const MtOutcome r = await(client.requestMachineTranslation("texte", LanguageCode::fr, LanguageCode::en));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.failure(), (MtFailure{MtFailureCode::TimeOut, 0, "time-out after 300 ms"}));
  // Given up at the time-out, not when the answer finally came.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 4 * kTestTimeout);
}

TEST(MtClient, SlowBodyAfterTimelyHeadIsNotAborted) {
  TestServer server([](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/json", [](std::size_t, httplib::DataSink& sink) {
      std::this_thread::sleep_for(3 * kTestTimeout);
      std::string body = mtAnswer(R"([["slow ","x"]])", "fr");
      sink.write(body.data(), body.size() / 2);
      std::this_thread::sleep_for(kTestTimeout);
      sink.write(body.data() + body.size() / 2, body.size() - body.size() / 2);
      sink.done();
      return true;
    });
  });
  MtClient client(shortHeadTimeoutFor(server));
  auto r = await(client.requestMachineTranslation("lent", LanguageCode::fr, LanguageCode::en));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->text, "slow ");
}

TEST(MtClient, BodyLimit) {
  // A valid answer padded with white space to the exact size wanted.
  auto padded = [](std::size_t size) {
    std::string body = mtAnswer(R"([["big"]])", "fr");
    body.append(size - body.size(), ' ');
    return body;
  };
  struct Case {
    std::size_t size;
    bool chunked;
    bool ok;
  };
  for (Case c : {Case{kMtMaxBodyBytes, false, true}, Case{kMtMaxBodyBytes + 1, false, false},
                 Case{kMtMaxBodyBytes, true, true}, Case{kMtMaxBodyBytes + 1, true, false}}) {
    SCOPED_TRACE(std::to_string(c.size) + (c.chunked ? " chunked" : ""));
    std::string body = padded(c.size);
    TestServer server([&](const httplib::Request&, httplib::Response& res) {
      if (!c.chunked) {
        json(res, body);
        return;
      }
      res.set_chunked_content_provider("application/json", [&](std::size_t offset, httplib::DataSink& sink) {
        std::size_t n = std::min<std::size_t>(65536, body.size() - offset);
        sink.write(body.data() + offset, n);
        if (offset + n == body.size()) sink.done();
        return true;
      });
    });
    MtClient client(optionsFor(server));
    auto r = await(client.requestMachineTranslation("gros", LanguageCode::fr, LanguageCode::en));
    EXPECT_EQ(r.ok(), c.ok);
    if (r) {
      EXPECT_EQ(r->text, "big");
    } else {
      EXPECT_EQ(r.failure(), (MtFailure{MtFailureCode::AnswerTooLarge, 0, "answer too large (over 2097152 bytes)"}));
    }
  }
}

TEST(MtClient, OverlappingRequestsRunConcurrently) {
  std::atomic<int> heldTogether{0};
  TestServer* serverPtr = nullptr;
  TestServer server([&](const httplib::Request& req, httplib::Response& res) {
    // Each answer is held until the three requests have all arrived: that
    // only happens if the client sends them side by side.
    if (serverPtr->waitForRequests(3, 3s)) ++heldTogether;
    json(res, mtAnswer("[[\"" + req.get_param_value("q") + "!\"]]", "fr"));
  });
  serverPtr = &server;
  MtClient client(MtClientOptions{server.endpoint(), 10s});
  auto a = client.requestMachineTranslation("a", LanguageCode::fr, LanguageCode::en);
  auto b = client.requestMachineTranslation("b", LanguageCode::fr, LanguageCode::en);
  auto c = client.requestMachineTranslation("c", LanguageCode::fr, LanguageCode::en);
  EXPECT_EQ(await(std::move(a))->text, "a!");
  EXPECT_EQ(await(std::move(b))->text, "b!");
  EXPECT_EQ(await(std::move(c))->text, "c!");
  EXPECT_EQ(heldTogether.load(), 3);
}

TEST(MtClient, DestructionAbortsRunningRequests) {
  std::promise<void> release;
  auto released = release.get_future().share();
  TestServer server([&](const httplib::Request& req, httplib::Response& res) {
    if (req.get_param_value("sl") == "auto") {
      json(res, mtAnswer(R"([["Hello"]])", "en"));
    } else {
      released.wait_for(10s);  // the second request hangs (it has no time-out)
      json(res, mtAnswer(R"([["Bonjour"]])", "en"));
    }
  });
  std::future<MtOutcome> pending;
  auto start = std::chrono::steady_clock::now();
  {
    MtClient client(optionsFor(server));
    pending = client.requestMachineTranslation("Hello", SourceLanguage::automatic(), LanguageCode::en);
    ASSERT_TRUE(server.waitForRequests(2, 5s));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  ASSERT_EQ(pending.wait_for(0s), std::future_status::ready);
  EXPECT_EQ(failureCode(pending.get()), MtFailureCode::Cancelled);
  release.set_value();
}

// Counts, slowly, the ends of the threads that touched it: thread-local
// clean-up such as the matcher's scratch memory.
struct ThreadEndProbe {
  std::atomic<int>* ends = nullptr;
  ~ThreadEndProbe() {
    if (!ends) return;
    std::this_thread::sleep_for(150ms);
    ends->fetch_add(1);
  }
};
thread_local ThreadEndProbe tThreadEndProbe;

TEST(MtClient, WorkerThreadsHaveEndedWhenTheClientIsGone) {
  // A worker's thread-local clean-up running on after the client is gone
  // runs, at the end of a program, during the program's own teardown.
  TestServer server([](const httplib::Request&, httplib::Response& res) { json(res, mtAnswer(R"([["ok"]])", "fr")); });
  std::atomic<int> ends{0};
  {
    MtClient client(optionsFor(server));
    // One after the other (the second starts once the first has answered),
    // then two at once.
    for (int atOnce : {1, 1, 2}) {
      std::vector<std::future<void>> answered;
      for (int i = 0; i < atOnce; ++i) {
        auto got = std::make_shared<std::promise<void>>();
        answered.push_back(got->get_future());
        client.requestMachineTranslation("x", LanguageCode::fr, LanguageCode::en, [&ends, got](MtOutcome r) {
          EXPECT_TRUE(r);
          tThreadEndProbe.ends = &ends;
          got->set_value();
        });
      }
      for (auto& f : answered) ASSERT_EQ(f.wait_for(20s), std::future_status::ready);
    }
  }
  EXPECT_EQ(ends.load(), 4);
}

TEST(MtClient, CallbackFormRunsOnWorkerThread) {
  TestServer server([](const httplib::Request&, httplib::Response& res) { json(res, mtAnswer(R"([["ok"]])", "fr")); });
  MtClient client(optionsFor(server));
  std::promise<std::pair<std::optional<MtResult>, std::thread::id>> got;
  auto f = got.get_future();
  client.requestMachineTranslation("x", LanguageCode::fr, LanguageCode::pt, [&](MtOutcome r) {
    got.set_value({std::move(r), std::this_thread::get_id()});
  });
  ASSERT_EQ(f.wait_for(20s), std::future_status::ready);
  auto [r, id] = f.get();
  ASSERT_TRUE(r);
  EXPECT_EQ(*r, (MtResult{"ok", LanguageCode::pt}));
  EXPECT_NE(id, std::this_thread::get_id());
}

TEST(MtClient, EndpointSetting) {
  ::unsetenv(kMtEndpointEnvVar);
  EXPECT_EQ(mtEndpointFromEnvironment(), "https://translate.googleapis.com");
  EXPECT_EQ(MtClientOptions{}.headTimeout, std::chrono::milliseconds(4500));
  // The whole answer is bounded a few seconds past the head deadline.
  EXPECT_EQ(MtClientOptions{}.bodyTimeout, std::chrono::milliseconds(3000));
  ::setenv(kMtEndpointEnvVar, "", 1);
  EXPECT_EQ(mtEndpointFromEnvironment(), "https://translate.googleapis.com");
  ::setenv(kMtEndpointEnvVar, "http://127.0.0.1:9", 1);
  EXPECT_EQ(MtClientOptions{}.endpoint, "http://127.0.0.1:9");
  ::unsetenv(kMtEndpointEnvVar);
}

// A self-signed certificate for 127.0.0.1, made in memory.
struct SelfSigned {
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  SelfSigned() {
    key = EVP_EC_gen("P-256");
    cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert, name);
    X509_set_pubkey(cert, key);
    X509_sign(cert, key, EVP_sha256());
  }
  ~SelfSigned() {
    X509_free(cert);
    EVP_PKEY_free(key);
  }
};

TEST(MtClient, UntrustedCertificateIsRefused) {
  SelfSigned id;
  TestServer server([](const httplib::Request&, httplib::Response& res) { json(res, mtAnswer(R"([["ok"]])", "fr")); },
                    std::make_unique<httplib::SSLServer>(id.cert, id.key));
  // The server itself works over TLS when the certificate is not checked.
  {
    httplib::SSLClient probe("127.0.0.1", server.port());
    probe.enable_server_certificate_verification(false);
    auto res = probe.Get("/translate_a/single?q=probe");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
  }
  MtClient client(MtClientOptions{server.endpoint("https"), 2s});
  EXPECT_EQ(failureCode(await(client.requestMachineTranslation("texte", LanguageCode::fr, LanguageCode::en))),
            MtFailureCode::Network);
  EXPECT_EQ(server.requests().size(), 1u);  // only the probe got through
}

}  // namespace
}  // namespace parlavista

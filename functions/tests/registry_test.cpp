// Calls by name through the function table: parameters as JSON text, answers
// at once or later, and the errors each way gives.
#include <parlavista/engine_functions.h>

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <utility>

namespace {

using namespace parlavista;

// Its functions cover the ways a call can end: a result at once, a default value, an exception, an
// answer from another thread and no answer. GoogleTest builds a new fixture, and so a new
// registry, for each test.
struct RegistryTest : ::testing::Test {
  EngineRegistry registry;
  RegistryTest() {
    // The text goes between quotes without escaping, so the cases use words free of quotes and
    // backslashes.
    registry.add("echo", [](const FunctionParams& p) { return "\"" + std::string(p.string("text")) + "\""; });
    registry.add("count", [](const FunctionParams& p) { return std::to_string(p.integer("n", 7)); });
    registry.add("fails", [](const FunctionParams&) -> std::string { throw std::runtime_error("engine failure"); });
    // Answers from a thread of its own after the call returned.
    registry.addAsync("later", [](const FunctionParams& p, EngineReply reply) {
      // Copied before the thread starts, because the view ends with the parser once `call`
      // returns.
      std::string text(p.string("text"));
      // The captured reply keeps its State alive after `call` has returned; without that copy the
      // caller would be told that no answer came.
      std::thread([reply, text] {
        if (text == "no") reply.reject("refused");
        else reply.resolve("\"" + text + "!\"");
      }).detach();
    });
    // Drops its reply unused, so the destructor of the shared State gives the answer.
    registry.addAsync("never", [](const FunctionParams&, EngineReply) {});
  }

  // The answer `call` gives, which must come exactly once.
  std::pair<bool, std::string> answer(std::string_view name, std::string_view params) {
    std::promise<std::pair<bool, std::string>> promise;
    int answers = 0;
    registry.call(name, params, EngineReply([&](bool ok, std::string text) {
                    // Counted before `set_value`, so the thread woken by the future sees the new
                    // count. A second answer would also make `set_value` throw.
                    ++answers;
                    promise.set_value({ok, std::move(text)});
                  }));
    // Waits for the sink, which refers to the locals of this method and may run on another thread.
    auto result = promise.get_future().get();
    EXPECT_EQ(answers, 1);
    return result;
  }
};

TEST_F(RegistryTest, CallAnswersEveryWayOnce) {
  using Answer = std::pair<bool, std::string>;
  // Failures arrive as pairs with false, even where the function threw. Empty text and "null" both
  // mean no parameters, so "count" falls back to 7. "{oops" is turned down by the parser before
  // "echo" runs.
  const std::tuple<const char*, const char*, Answer> cases[] = {
      {"echo", R"({"text":"salut"})", {true, "\"salut\""}},
      {"count", "", {true, "7"}},
      {"count", "null", {true, "7"}},
      {"count", R"({"n":12})", {true, "12"}},
      {"count", R"({"n":1.5})", {false, "parameter \"n\" must be an integer"}},
      {"echo", "{}", {false, "missing parameter \"text\""}},
      {"echo", R"({"text":1})", {false, "parameter \"text\" must be a string"}},
      {"echo", "{oops", {false, "malformed parameters"}},
      {"fails", "{}", {false, "engine failure"}},
      {"later", R"({"text":"salut"})", {true, "\"salut!\""}},
      {"later", R"({"text":"no"})", {false, "refused"}},
      {"later", "{}", {false, "missing parameter \"text\""}},
      {"never", "{}", {false, "the engine gave no answer"}},
  };
  for (const auto& [name, params, expected] : cases) EXPECT_EQ(answer(name, params), expected) << name << " " << params;
}

TEST_F(RegistryTest, CallAndWaitReturnsTheResultOrThrows) {
  EXPECT_EQ(registry.callAndWait("echo", R"({"text":"salut"})"), "\"salut\"");
  EXPECT_EQ(registry.callAndWait("later", R"({"text":"salut"})"), "\"salut!\"");
  // An error of a function that answers at once keeps its type.
  EXPECT_THROW(registry.callAndWait("fails", "{}"), std::runtime_error);
  try {
    registry.callAndWait("echo", "{}");
    // Reached when nothing was thrown. It records a failure without throwing, so the catch below
    // cannot hide it.
    ADD_FAILURE() << "took no text";
  } catch (const FunctionError& e) {
    EXPECT_EQ(e.code(), FunctionErrorCode::BadParameters);
    EXPECT_EQ(e.codeName(), "bad-parameters");
  }
  try {
    // The pair (false, "refused") comes back through the promise and is rethrown as a
    // FunctionError that carries the text.
    registry.callAndWait("later", R"({"text":"no"})");
    ADD_FAILURE() << "no rejection";
  } catch (const FunctionError& e) {
    EXPECT_EQ(e.code(), FunctionErrorCode::Rejected);
    EXPECT_STREQ(e.what(), "refused");
  }
}

TEST_F(RegistryTest, UnknownNamesThrow) {
  try {
    // The sink ignores its arguments: the unused reply is destroyed while the exception unwinds,
    // and that still calls it.
    registry.call("missing", "{}", EngineReply([](bool, std::string) {}));
    ADD_FAILURE() << "called a missing function";
  } catch (const FunctionError& e) {
    EXPECT_EQ(e.code(), FunctionErrorCode::UnknownFunction);
    EXPECT_STREQ(e.what(), "unknown function \"missing\"");
  }
  EXPECT_THROW(registry.callAndWait("missing", "{}"), FunctionError);
  EXPECT_FALSE(registry.has("missing"));
  // "later" was added with `addAsync`, so this shows that `has` looks at both kinds of function.
  EXPECT_TRUE(registry.has("later"));
}

}  // namespace

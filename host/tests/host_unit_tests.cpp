// Unit tests of the host's platform-independent parts: asset resolution, the
// packed table, the bridge protocol and the window commands.
#include <parlavista/engine_functions.h>
#include "bridge.h"
#include "packed_assets.h"
#include "page_recovery.h"
#include "window_commands.h"

#include <parlavista/categories.h>
#include <parlavista/engine_error.h>
#include <parlavista/json.h>
#include <parlavista/services.h>
#include "mt_endpoint.h"
#include "parlavista/mt_client.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>

#include <chrono>
#include <deque>
#include <fstream>
#include <future>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

using namespace parlavista;
using namespace parlavista::host;

namespace {

// Binary mode keeps the bytes exactly as stored, which the comparisons with packed assets need. A
// file that cannot be opened gives an empty string, not an error.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Builds a table whose assets have a key but no bytes and a size of 0, which is enough for tests
// that compare keys only.
PackedAssetTable tableOf(std::initializer_list<std::string_view> keys) {
  std::vector<PackedAsset> assets;
  for (std::string_view key : keys) assets.push_back({key, {}, 0});
  return PackedAssetTable(std::move(assets));
}

const char* const kSixKeys[] = {
    "/index.html",
    "/assets/index-BodOvbn3.js",
    "/assets/index-Y-aKC0Zn.css",
    "/icon.png",
    "/assets/dofus_official_encyclopedia.json",
    "/assets/community-dictionary.json",
};

// --- resolveAsset -----------------------------------------------------------

TEST(ResolveAsset, EveryKeyResolvesToItself) {
  const auto table = tableOf({kSixKeys[0], kSixKeys[1], kSixKeys[2], kSixKeys[3], kSixKeys[4], kSixKeys[5]});
  for (const char* key : kSixKeys) EXPECT_EQ(resolveAsset(table, key), key);
}

// A path without a key of its own can still match with ".html" or "/index.html" added: "/about"
// gives "/about.html" and "/docs" gives "/docs/index.html". Whatever matches nothing, the unknown
// API paths included, ends at the page.
TEST(ResolveAsset, FallbackChain) {
  const auto table = tableOf({"/index.html", "/icon.png", "/about.html", "/docs/index.html",
                              "/assets/community-dictionary.json", "/a b.txt", "/100%.txt"});
  // Each pair is a requested path and the key it must give. In the escapes, %69 is i, %2F is a
  // slash and %2d a hyphen, so hex digits of both cases are covered; %zz is no escape, stays in
  // the path and therefore matches no key.
  const std::pair<const char*, const char*> cases[] = {
      {"/", "/index.html"},
      {"", "/index.html"},
      {"//", "/index.html"},
      {"/icon.png/", "/icon.png"},  // one trailing slash dropped
      {"/about", "/about.html"},
      {"/docs", "/docs/index.html"},
      {"/docs/", "/docs/index.html"},
      {"/index", "/index.html"},
      {"/api/translate", "/index.html"},
      {"/api/dictionary", "/index.html"},
      {"/assets/missing.json", "/index.html"},
      {"/icon.png//", "/index.html"},  // only one slash is dropped
      {"/ICON.PNG", "/index.html"},    // keys are case-sensitive
      // percent-decoding
      {"/a%20b.txt", "/a b.txt"},
      {"/%69con.png", "/icon.png"},
      {"/assets%2Fcommunity%2ddictionary.json", "/assets/community-dictionary.json"},
      {"/100%25.txt", "/100%.txt"},
      {"/100%.txt", "/100%.txt"},  // a malformed escape stays as written
      {"/%zzicon.png", "/index.html"},
      {"/icon.png%2F", "/index.html"},  // the slash is dropped before decoding
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(resolveAsset(table, path), expected) << path;
}

// The final fallback must itself be in the table: with only the icon packed, a direct match still
// works, but a path that would end at the page gives nullopt.
TEST(ResolveAsset, FailsOnlyWithoutThePage) {
  const auto table = tableOf({"/icon.png"});
  EXPECT_EQ(resolveAsset(table, "/icon.png"), "/icon.png");
  EXPECT_EQ(resolveAsset(table, "/"), std::nullopt);
  EXPECT_EQ(resolveAsset(table, "/api/translate"), std::nullopt);
}

// The last case has no extension and gets the generic binary type.
TEST(ContentType, ByExtension) {
  EXPECT_EQ(contentTypeFor("/index.html"), "text/html; charset=utf-8");
  EXPECT_EQ(contentTypeFor("/assets/index-BodOvbn3.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(contentTypeFor("/assets/index-Y-aKC0Zn.css"), "text/css; charset=utf-8");
  EXPECT_EQ(contentTypeFor("/assets/community-dictionary.json"), "application/json");
  EXPECT_EQ(contentTypeFor("/icon.png"), "image/png");
  EXPECT_EQ(contentTypeFor("/LICENSE"), "application/octet-stream");
}

// --- the table linked into the program --------------------------------------

TEST(PackedAssets, HoldsThePageTheIconAndTheDatasets) {
  const PackedAssetTable& table = packedAssets();
  // read() must give back the unpacked bytes, so the result is compared with the source page byte
  // for byte.
  EXPECT_EQ(table.read("/index.html"), readFile(PARLAVISTA_PAGE_DIR "/index.html"));
  for (const char* dataset : {"community-dictionary.json", "dofus_official_encyclopedia.json"}) {
    const std::string source = PARLAVISTA_ASSETS_DIR "/" + std::string(dataset);
    if (!std::ifstream(source)) continue;  // not in this checkout yet
    const PackedAsset* asset = table.find("/assets/" + std::string(dataset));
    // Stops the test here on a missing key, because the next lines dereference the pointer.
    ASSERT_NE(asset, nullptr) << dataset;
    // `size` is the unpacked length, so a dataset of 1000 bytes must take fewer than 250 bytes in
    // the table.
    EXPECT_LT(asset->packed.size() * 4, asset->size) << "datasets are stored compressed";
    EXPECT_EQ(table.read(asset->key), readFile(source)) << dataset;
  }
  const auto icon = table.read("/icon.png");
  // The size check comes first because the substr calls below reach up to byte 24.
  ASSERT_TRUE(icon && icon->size() > 24);
  EXPECT_EQ(icon->substr(1, 3), "PNG");
  // A PNG stores its width and height in bytes 16 to 23 as two big-endian 32-bit numbers; 00 00 02
  // 00 is 2 * 256 = 512. The literal needs its explicit length of 8, since it would otherwise end
  // at its first zero byte.
  EXPECT_EQ(icon->substr(16, 8), std::string("\0\0\x02\0\0\0\x02\0", 8)) << "512 x 512";
  // Everything the page markup links (icon, script, style sheet) is in the table.
  const std::string markup = *table.read("/index.html");
  // Captures a relative link without its leading dot, so href="./icon.png" gives "/icon.png",
  // which is the form of the table's keys. Links written in another form are not matched.
  const std::regex link(R"re((?:src|href)="\.(/[^"]+)")re");
  int links = 0;
  for (auto it = std::sregex_iterator(markup.begin(), markup.end(), link); it != std::sregex_iterator();
       ++it, ++links) {
    EXPECT_NE(table.find((*it)[1].str()), nullptr) << (*it)[1];
  }
  // The exact count keeps the loop from passing for nothing when the expression matches no link; a
  // page that gains or loses a relative link needs a new number here.
  EXPECT_EQ(links, 3);
}

// The entry announces 100 unpacked bytes, but its data is no brotli stream. The failure must
// surface as a catchable std::runtime_error when the asset is read; building the table does not
// report it.
TEST(PackedAssets, CorruptStreamIsAnErrorNotACrash) {
  const PackedAssetTable table({{"/x.json", "not brotli", 100}});
  EXPECT_THROW(table.read("/x.json"), std::runtime_error);
}

// --- the bridge ---------------------------------------------------------------

struct FakeWindow : HostWindow {
  // The commands in the order they arrived, with their arguments in the text. The queries
  // isVisible, scaleFactor and outerPosition leave no entry.
  std::vector<std::string> calls;
  bool visible = true;
  bool failing = false;  // every command throws
  // Separate from `failing`, so a test can break the visibility query, the commands, or both.
  bool failingQuery = false;

  // Notes the call before it throws, so a refused command still appears in `calls`. The tests that
  // expect later steps to run after a failure depend on this order.
  void record(std::string call) {
    calls.push_back(std::move(call));
    if (failing) throw HostError(HostErrorCode::WindowState, "refused");
  }
  bool isVisible() const override {
    if (failingQuery) throw HostError(HostErrorCode::WindowState, "no answer");
    return visible;
  }
  void show() override { record("show"); }
  void hide() override { record("hide"); }
  void minimize() override { record("minimize"); }
  void unminimize() override { record("unminimize"); }
  void setFocus() override { record("setFocus"); }
  void close() override { record("close"); }
  void toggleMaximize() override { record("toggleMaximize"); }
  void startDragging(std::optional<LogicalPosition> from) override {
    record(from ? "startDragging " + std::to_string(int(from->x)) + "," + std::to_string(int(from->y))
                : "startDragging");
  }
  void setSize(LogicalSize s) override {
    // The int conversion cuts off fractions and does not round, so a rounded number in `calls` was
    // already rounded when it got here.
    record("setSize " + std::to_string(int(s.width)) + "x" + std::to_string(int(s.height)));
  }
  void setPosition(LogicalPosition p) override {
    record("setPosition " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
  }
  // A scale other than 1 together with a fixed physical position makes an unwanted conversion to
  // logical pixels visible: 200,60 would turn into 100,30.
  double scaleFactor() const override { return 2; }
  PhysicalPosition outerPosition() const override { return {200, 60}; }
};

// Runs posted tasks when the test drains it, like an event loop.
struct FakeApp : Application {
  FakeWindow window;
  // False makes findWindow give null, while tests can still inspect `window` directly.
  bool hasWindow = true;
  // Guards `posted`, since worker threads add tasks while the test's thread takes them out.
  std::mutex mutex;
  std::deque<std::function<void()>> posted;

  HostWindow* findWindow(std::string_view label) override { return hasWindow && label == "main" ? &window : nullptr; }
  // Only queues the task. It runs when the test calls drainUntil, on the thread that calls it, and
  // a test that never drains never runs it.
  void post(std::function<void()> task) override {
    std::lock_guard lock(mutex);
    posted.push_back(std::move(task));
  }
  // Runs posted tasks until `done` or a time-out.
  void drainUntil(const std::function<bool()>& done) {
    // After five seconds the wait ends without an error, so the caller must check for itself that
    // what it waited for has happened.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // `done` is called without the queue's lock, so it may take a lock of its own. Tasks still
    // queued once it holds are left for the next drain.
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      std::function<void()> task;
      {
        // The lock covers only the removal from the queue. The task runs after it is released, so
        // it can call post() itself without locking the same mutex twice.
        std::lock_guard lock(mutex);
        if (!posted.empty()) {
          task = std::move(posted.front());
          posted.pop_front();
        }
      }
      if (task) task();
      else std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
};

// Gives each test a fresh application and registry with three small engine functions: one that
// answers, one that throws and one that tells which thread it ran on.
struct BridgeTest : ::testing::Test {
  FakeApp app;
  EngineRegistry registry;
  // Taken when the fixture is built, on the thread that also runs the test body and drains the
  // queue; replies must arrive on it.
  std::thread::id mainThread = std::this_thread::get_id();

  BridgeTest() {
    // Engine functions return JSON text, so the quotes are added here. Nothing is escaped, so
    // tests should pass texts without quotes or backslashes.
    registry.add("echo", [](const FunctionParams& p) { return "\"" + std::string(p.string("text")) + "\""; });
    // The return type is spelled out because a body that only throws would be deduced as void,
    // which does not fit a function returning a string.
    registry.add("fails", [](const FunctionParams&) -> std::string { throw std::runtime_error("engine failure"); });
    registry.add("offThread", [this](const FunctionParams&) {
      return std::string(std::this_thread::get_id() == mainThread ? "\"main\"" : "\"worker\"");
    });
  }

  // Sends one message and returns the reply, checking it arrives on this thread.
  std::string send(std::string_view message) {
    Bridge bridge(app, registry);
    std::optional<std::string> reply;
    bridge.handle(message, [&](std::string text) {
      EXPECT_EQ(std::this_thread::get_id(), mainThread);
      reply = std::move(text);
    });
    // The reply may come from a task that a worker thread posts, so the queue has to be run before
    // `reply` is read.
    app.drainUntil([&] { return reply.has_value(); });
    // A time-out becomes this text, which no expected reply equals, so the comparison in the test
    // fails and shows the cause.
    return reply.value_or("<no reply>");
  }
};

// A reply carries the message's id as soon as one can be read, and null before that. Numbers and
// strings are accepted as ids and come back in the same form, while an object counts as no id.
TEST_F(BridgeTest, MalformedMessagesAreRejected) {
  const std::pair<const char*, const char*> cases[] = {
      {"", R"({"id":null,"ok":false,"error":"malformed bridge message"})"},
      {"{oops", R"({"id":null,"ok":false,"error":"malformed bridge message"})"},
      {"[1,2]", R"({"id":null,"ok":false,"error":"malformed bridge message"})"},
      {R"({"method":"window.minimize"})", R"({"id":null,"ok":false,"error":"bridge message without an id"})"},
      {R"({"id":{},"method":"window.minimize"})", R"({"id":null,"ok":false,"error":"bridge message without an id"})"},
      {R"({"id":3})", R"({"id":3,"ok":false,"error":"bridge message without a method"})"},
      {R"({"id":3,"method":7})", R"({"id":3,"ok":false,"error":"bridge message without a method"})"},
      {R"({"id":"a","method":"engine.missing"})",
       R"({"id":"a","ok":false,"error":"unknown method \"engine.missing\""})"},
      {R"({"id":4,"method":"window.explode"})", R"({"id":4,"ok":false,"error":"unknown method \"window.explode\""})"},
      {R"({"id":5,"method":"shell.open"})", R"({"id":5,"ok":false,"error":"unknown method \"shell.open\""})"},
      {R"({"id":6,"method":"engine.echo","params":{"text":1}})",
       R"({"id":6,"ok":false,"error":"parameter \"text\" must be a string"})"},
      {R"({"id":7,"method":"window.setSize","params":{"width":"wide","height":3}})",
       R"({"id":7,"ok":false,"error":"parameter \"width\" must be a number"})"},
      {R"({"id":8,"method":"window.setSize","params":{"width":0,"height":3}})",
       R"({"id":8,"ok":false,"error":"size must be positive"})"},
  };
  for (const auto& [message, expected] : cases) EXPECT_EQ(send(message), expected) << message;
  // Two of the cases name the existing setSize with bad parameters. The empty list shows that they
  // were turned down before the window was touched.
  EXPECT_TRUE(app.window.calls.empty());
}

TEST_F(BridgeTest, WindowOperations) {
  EXPECT_EQ(send(R"({"id":1,"method":"window.minimize"})"), R"({"id":1,"ok":true,"result":null})");
  // The fake cuts fractions, so "520x600" in the list below means that 599.5 was rounded before it
  // reached the window. Likewise -10.6 arrives as -11, where cutting alone would have given -10.
  EXPECT_EQ(send(R"({"id":2,"method":"window.setSize","params":{"width":520.4,"height":599.5}})"),
            R"({"id":2,"ok":true,"result":null})");
  EXPECT_EQ(send(R"({"id":3,"method":"window.setPosition","params":{"x":-10.6,"y":30}})"),
            R"({"id":3,"ok":true,"result":null})");
  // The position is reported in physical pixels: the fake's scale factor of 2 leaves 200,60
  // unchanged.
  EXPECT_EQ(send(R"({"id":4,"method":"window.outerPosition"})"), R"({"id":4,"ok":true,"result":{"x":200,"y":60}})");
  EXPECT_EQ(send(R"({"id":5,"method":"window.isVisible"})"), R"({"id":5,"ok":true,"result":true})");
  // The starting point is optional but must be complete. Without x and y the drag starts with no
  // point, and with x alone the call is rejected for its missing y.
  EXPECT_EQ(send(R"({"id":6,"method":"window.startDragging","params":{}})"), R"({"id":6,"ok":true,"result":null})");
  EXPECT_EQ(send(R"({"id":7,"method":"window.startDragging","params":{"x":12,"y":34}})"),
            R"({"id":7,"ok":true,"result":null})");
  EXPECT_EQ(send(R"({"id":8,"method":"window.startDragging","params":{"x":12}})"),
            R"({"id":8,"ok":false,"error":"parameter \"y\" must be a number"})");
  // The rejected drag is missing from this list, so it never reached the window; the two queries
  // are missing because the fake does not record them.
  EXPECT_EQ(app.window.calls, (std::vector<std::string>{"minimize", "setSize 520x600", "setPosition -11,30",
                                                        "startDragging", "startDragging 12,34"}));
}

// A HostError thrown by the window becomes the error text of the reply. A window that cannot be
// found is reported by its label instead, before any command is tried.
TEST_F(BridgeTest, WindowFailuresAreRejections) {
  app.window.failing = true;
  EXPECT_EQ(send(R"({"id":1,"method":"window.close"})"), R"({"id":1,"ok":false,"error":"refused"})");
  app.hasWindow = false;
  EXPECT_EQ(send(R"({"id":2,"method":"window.close"})"), R"({"id":2,"ok":false,"error":"window main not found"})");
}

TEST_F(BridgeTest, EngineCallsRunOffTheEventLoopThread) {
  EXPECT_EQ(send(R"({"id":1,"method":"engine.echo","params":{"text":"salut"}})"),
            R"({"id":1,"ok":true,"result":"salut"})");
  EXPECT_EQ(send(R"({"id":2,"method":"engine.offThread"})"), R"({"id":2,"ok":true,"result":"worker"})");
  // Null parameters are accepted when the function reads none, and the text of an ordinary
  // std::runtime_error is passed on as the error.
  EXPECT_EQ(send(R"({"id":3,"method":"engine.fails","params":null})"),
            R"({"id":3,"ok":false,"error":"engine failure"})");
  // Leaving the parameters out is not a malformed message: the function runs into the missing name
  // and the error says which one.
  EXPECT_EQ(send(R"({"id":4,"method":"engine.echo"})"), R"({"id":4,"ok":false,"error":"missing parameter \"text\""})");
}

// Calls the engine function `name` as the host registers it, with `params`
// (a JSON object); for a function that answers later, waits for the answer
// (a rejection after the start is thrown as std::runtime_error).
std::string callEngineFunction(const EngineRegistry& registry, std::string_view name, std::string_view params) {
  // Parsed simdjson elements point into memory owned by the parser, so it has to live as long as
  // `bridgeParams` is in use.
  simdjson::dom::parser parser;
  const FunctionParams bridgeParams(parser.parse(params).value());
  // Functions that answer at once are tried first, and whatever they throw reaches the test with
  // its own type.
  if (const EngineFunction* function = registry.find(name)) return (*function)(bridgeParams);
  const AsyncEngineFunction* async = registry.findAsync(name);
  if (!async) throw std::runtime_error("no engine function " + std::string(name));
  // A promise cannot be copied, so the callback holds it through a shared pointer. That also keeps
  // it alive after a time-out here, when a late answer may still try to set it.
  auto answer = std::make_shared<std::promise<std::pair<bool, std::string>>>();
  auto future = answer->get_future();
  (*async)(bridgeParams, EngineReply([answer](bool ok, std::string text) {
             answer->set_value({ok, std::move(text)});
           }));
  // Throws after 20 seconds so that a function that never answers fails its test instead of
  // hanging the run.
  if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready)
    throw std::runtime_error("no answer from " + std::string(name));
  auto [ok, text] = future.get();
  // A late rejection loses its original type here. A test that expects FunctionError from a
  // function that answers later therefore also checks that the call was refused before it started.
  if (!ok) throw std::runtime_error(text);
  return text;
}

// The same through a registry of its own, with the default services.
std::string callEngineFunction(std::string_view name, std::string_view params) {
  EngineRegistry registry;
  parlavista::Services services;
  registerEngineFunctions(registry, services);
  return callEngineFunction(registry, name, params);
}

// An id without an entry comes back as its own label, in the quotes of a JSON string.
TEST(EngineFunctions, CategoryLabelThroughTheRegistry) {
  EXPECT_EQ(callEngineFunction("categoryLabel", R"({"id":"no_such_category"})"), "\"no_such_category\"");
}

// The category buttons' labels, in table order, before any lexicon is loaded.
TEST(EngineFunctions, CategoryTableInTableOrder) {
  for (const char* language : {"fr", "en", "es", "pt"}) {
    std::string expected = "[";
    for (const parlavista::Category& category : parlavista::CategoryTable) {
      // The text starts as "[", so a length above 1 means that an entry is already there and a
      // comma must come first.
      if (expected.size() > 1) expected += ',';
      expected += "{\"id\":" + parlavista::jsonString(category.id) +
                  ",\"label\":" + parlavista::jsonString(parlavista::categoryLabel(category.id, language)) + "}";
    }
    EXPECT_EQ(callEngineFunction("categoryTable", std::string(R"({"language":")") + language + "\"}"), expected + "]");
  }
  EXPECT_THROW(callEngineFunction("categoryTable", R"({"language":"de"})"), FunctionError);
}

// An unknown language is the engine's unknown-language error naming the code,
// not a silent run of some language's rules reported as that language.
TEST(EngineFunctions, NormalizeChatRejectsUnknownLanguages) {
  // Besides plainly unknown codes, the list holds near misses: upper case, a trailing space and
  // the empty string. Codes must match exactly, with no trimming or case folding.
  for (const char* code : {"de", "", "AUTO", "FR", "xx", "pt "}) {
    try {
      callEngineFunction("normalizeChat", std::string(R"({"text":"vc vem cmg? 5min","language":")") + code + "\"}");
      // Reached only when nothing was thrown; without it an accepted code would pass unnoticed.
      ADD_FAILURE() << "accepted " << code;
    } catch (const parlavista::EngineError& e) {
      EXPECT_EQ(e.code(), parlavista::EngineErrorCode::UnknownLanguage) << code;
      // The code is searched for together with its quotes. This matters for the empty code, since
      // an empty text would be found in every message.
      EXPECT_NE(std::string(e.what()).find(std::string("\"") + code + "\""), std::string::npos) << e.what();
    }
  }
}

TEST_F(BridgeTest, BadParametersAreFunctionErrorsWithTheirCode) {
  // Missing, mistyped and out-of-range parameters all say bad-parameters.
  for (const auto& [function, params] : std::vector<std::pair<const char*, const char*>>{
           {"categoryTable", R"({"language":"de"})"},
           {"categoryTable", R"({"language":7})"},
           {"lexiconSearch", R"({"query":"tofu","category":"all","limit":-1})"},
       }) {
    try {
      // These calls use the default services and a registry of their own, not the fixture's. An
      // exception of another type is not caught below and fails the test.
      callEngineFunction(function, params);
      ADD_FAILURE() << function << " took " << params;
    } catch (const FunctionError& e) {
      EXPECT_EQ(e.code(), FunctionErrorCode::BadParameters) << function << " " << params << ": " << e.what();
      EXPECT_EQ(e.codeName(), "bad-parameters");
    }
  }
}

// --- engine calls that wait on the network ---------------------------------

TEST_F(BridgeTest, LateAnswersComeBackOnTheEventLoopThreadOnce) {
  // Engine calls start on worker threads, so the two calls may arrive in
  // either order: each is kept under its text.
  std::map<std::string, EngineReply> pending;
  // The engine functions run on worker threads while the test's thread reads the map, so each
  // access to `pending` takes this lock.
  std::mutex pendingMutex;
  registry.addAsync("later", [&](const FunctionParams& p, EngineReply reply) {
    const std::string text(p.string("text"));  // a bad parameter rejects the call before it starts
    std::lock_guard lock(pendingMutex);
    // Storing a copy of the reply keeps the call open after the function has returned; it is
    // answered further down.
    pending.emplace(text, reply);
  });
  // Returns without keeping the reply. Once nothing can answer any more, the bridge must reject
  // the call itself rather than leave the page waiting.
  registry.addAsync("never", [](const FunctionParams&, EngineReply) {});
  Bridge bridge(app, registry);
  std::map<std::string, std::vector<std::string>> replies;
  auto send = [&](const std::string& key, const std::string& message) {
    // `key` is captured by value because `send` returns long before the callback runs. `replies`
    // needs no lock, as the callbacks run on this thread while it drains.
    bridge.handle(message, [&, key](std::string text) {
      EXPECT_EQ(std::this_thread::get_id(), mainThread);
      // Replies are collected in a list, so a second reply to the same call would show up instead
      // of replacing the first.
      replies[key].push_back(std::move(text));
    });
  };
  send("a", R"({"id":1,"method":"engine.later","params":{"text":"x"}})");
  send("b", R"({"id":2,"method":"engine.later","params":{"text":"y"}})");
  send("bad", R"({"id":3,"method":"engine.later","params":{}})");
  send("never", R"({"id":4,"method":"engine.never"})");
  // Waits for both kinds of outcome: two calls parked in `pending` and two already rejected. Going
  // on earlier could make the at() calls below throw.
  app.drainUntil([&] {
    std::lock_guard lock(pendingMutex);
    return pending.size() == 2 && replies.count("bad") && replies.count("never");
  });
  EXPECT_EQ(replies["bad"], (std::vector<std::string>{R"({"id":3,"ok":false,"error":"missing parameter \"text\""})"}));
  EXPECT_EQ(replies["never"], (std::vector<std::string>{R"({"id":4,"ok":false,"error":"the engine gave no answer"})"}));
  // Answered from another thread, in the other order; a second answer is ignored.
  std::thread([&] {
    std::lock_guard lock(pendingMutex);
    // "y" was sent second but is answered first, so replies must be matched to their own call and
    // not to the order of sending.
    pending.at("y").resolve("\"second\"");
    pending.at("x").reject("gone");
    // The call was rejected one line above, so this answer must have no effect: "a" keeps the
    // single reply "gone".
    pending.at("x").resolve("\"too late\"");
  }).join();
  app.drainUntil([&] { return replies.count("a") && replies.count("b"); });
  EXPECT_EQ(replies["a"], (std::vector<std::string>{R"({"id":1,"ok":false,"error":"gone"})"}));
  EXPECT_EQ(replies["b"], (std::vector<std::string>{R"({"id":2,"ok":true,"result":"second"})"}));
}

TEST(EngineFunctions, StalledTranslationsHoldUpNoOtherCall) {
  // An endpoint that holds every request until the test lets it go, then
  // answers with the text it was sent.
  std::mutex mutex;
  // Declared before the server, as are the mutex and the flag, so they outlive the request
  // handlers that use them.
  std::condition_variable letGo;
  bool released = false;
  parlavista::testing::TestServer server([&](const httplib::Request& req, httplib::Response& res) {
    std::unique_lock lock(mutex);
    // Waiting releases the lock, so all five requests can be held together, and the condition
    // covers a release that came before the wait. The 20-second limit lets the handlers finish
    // even when an ASSERT ends the test early.
    letGo.wait_for(lock, std::chrono::seconds(20), [&] { return released; });
    // Echoes the request's text with a mark, so "ligne 3" becomes "ligne 3 (en)" and an answer
    // given to the wrong call can be recognised.
    res.set_content(parlavista::testing::mtAnswer("[[\"" + req.get_param_value("q") + " (en)\"]]", "fr"),
                    "application/json");
  });
  parlavista::ServicesOptions options;
  options.mt.endpoint = server.endpoint();
  parlavista::Services services(std::move(options));
  EngineRegistry registry;
  registerEngineFunctions(registry, services);
  FakeApp app;
  Bridge bridge(app, registry);
  std::map<std::string, std::string> replies;
  auto send = [&](const std::string& key, const std::string& message) {
    bridge.handle(message, [&, key](std::string text) { replies[key] = std::move(text); });
  };
  auto answered = [&](const std::string& key) { return replies.count(key) > 0; };

  // The lexicon is loaded and indexed before the clock starts.
  send("warm-up", R"({"id":0,"method":"engine.lexiconSearch","params":{"query":"bouftou"}})");
  app.drainUntil([&] { return answered("warm-up"); });
  ASSERT_TRUE(answered("warm-up"));

  for (int i = 1; i <= 5; ++i) {
    send("mt" + std::to_string(i), R"({"id":)" + std::to_string(i) +
                                       R"(,"method":"engine.requestMachineTranslation","params":{"text":"ligne )" +
                                       std::to_string(i) + R"(","source":"fr","target":"en"}})");
  }
  // Makes sure all five translations are really held at the server; measuring earlier could pass
  // before anything had stalled.
  ASSERT_TRUE(server.waitForRequests(5, std::chrono::seconds(5)));

  const auto start = std::chrono::steady_clock::now();
  send("search", R"({"id":6,"method":"engine.lexiconSearch","params":{"query":"bouftou","limit":1}})");
  send("label", R"({"id":7,"method":"engine.categoryLabel","params":{"id":"monster","language":"en"}})");
  send("window", R"({"id":8,"method":"window.isVisible"})");
  app.drainUntil([&] { return answered("search") && answered("label") && answered("window"); });
  // If one of the three calls were stuck behind the translations, the drain would last its full
  // five seconds and exceed this limit by far.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  // Searching backwards from position 0 tests whether the reply starts with this text. The total
  // and the entries after it are left open.
  EXPECT_EQ(replies["search"].rfind(R"({"id":6,"ok":true,"result":{"total":)", 0), 0u) << replies["search"];
  EXPECT_EQ(replies["window"], R"({"id":8,"ok":true,"result":true})");
  // Confirms that the translations were still waiting, so the quick answers above did come during
  // the stall.
  for (int i = 1; i <= 5; ++i) EXPECT_FALSE(answered("mt" + std::to_string(i)));

  {
    // The flag changes under the lock so that a handler between checking it and falling asleep
    // cannot miss the notification.
    std::lock_guard lock(mutex);
    released = true;
  }
  letGo.notify_all();
  app.drainUntil([&] {
    for (int i = 1; i <= 5; ++i)
      if (!answered("mt" + std::to_string(i))) return false;
    return true;
  });
  // Each translation gets its own answer.
  for (int i = 1; i <= 5; ++i) {
    const std::string n = std::to_string(i);
    // The last raw string has the delimiter x because its content holds a closing parenthesis
    // followed by a quote, which would end a plain one.
    EXPECT_EQ(replies["mt" + n],
              R"({"id":)" + n + R"(,"ok":true,"result":{"text":"ligne )" + n + R"x( (en)","effectiveTarget":"en"}})x");
  }
}

// The intelligibility report through the registry, judged against the loaded
// lexicon; a null machine result turns the untranslated-words signal off.
TEST(EngineFunctions, AssessIntelligibilityThroughTheRegistry) {
  const auto call = [](std::string_view params) { return callEngineFunction("assessIntelligibility", params); };
  // The machine result equals the input, so both words count as untranslated. The next case has
  // the same text with a null result and scores 4 instead of 7, so this signal adds 3 here; the
  // unknown words stay listed either way.
  EXPECT_EQ(
      call(R"json({"text":"wsh frr","source":"fr","machineResult":"wsh frr","target":"en"})json"),
      R"json({"isIncomprehensible":true,"score":7,"reasons":["ultra_slang(2)","gtx_untranslated_tokens(wsh,frr)"],)json"
      R"json("unknownTokens":["wsh","frr"],"detectedLanguage":"fr"})json");
  EXPECT_EQ(call(R"json({"text":"wsh frr","source":"fr","machineResult":null,"target":"en"})json"),
            R"json({"isIncomprehensible":true,"score":4,"reasons":["ultra_slang(2)"],)json"
            R"json("unknownTokens":["wsh","frr"],"detectedLanguage":"fr"})json");
  // The machine result may also be left out altogether. Blank text gives a score of 0 with empty
  // lists, and "auto" is then reported as French.
  EXPECT_EQ(
      call(R"json({"text":"  ","source":"auto","target":"en"})json"),
      R"json({"isIncomprehensible":false,"score":0,"reasons":[],"unknownTokens":[],"detectedLanguage":"fr"})json");
  EXPECT_THROW(call(R"json({"text":"wsh","source":"de","target":"en"})json"), FunctionError);
  // "auto" is valid as a source but not as a target.
  EXPECT_THROW(call(R"json({"text":"wsh","source":"fr","target":"auto"})json"), FunctionError);
  EXPECT_THROW(call(R"json({"source":"fr","target":"en"})json"), FunctionError);
}

// The pipeline through the registry: the entries are the loaded lexicon's, so a
// line that is one lexicon term is answered without any request.
TEST(EngineFunctions, TranslateChatLineThroughTheRegistry) {
  const auto call = [](std::string_view params) { return callEngineFunction("translateChatLine", params); };
  // Only the lexicon term changes; the command in front and the square brackets stay in place.
  EXPECT_EQ(call(R"json({"text":"/g [Bouftou Royal]","source":"fr","target":"es","useLexicon":true})json"),
            R"json("/g [Jalató Real]")json");
  // Nothing follows the colon, so there is no message to translate and the line comes back
  // unchanged.
  EXPECT_EQ(call(R"json({"text":"[14:05] Kiki :","source":"auto","target":"en"})json"), R"json("[14:05] Kiki :")json");
  EXPECT_THROW(call(R"json({"text":"salut","source":"de","target":"en"})json"), FunctionError);
  EXPECT_THROW(call(R"json({"text":"salut","source":"fr","target":"auto"})json"), FunctionError);
  EXPECT_THROW(call(R"json({"source":"fr","target":"en"})json"), FunctionError);
}

// A machine translation that comes back null: the page gets null, the host's
// log one line with the reason and nothing of the text.
TEST(EngineFunctions, NullTranslationsLogTheirReason) {
  parlavista::testing::TestServer server([](const httplib::Request&, httplib::Response& res) { res.status = 503; });
  parlavista::ServicesOptions options;
  options.mt.endpoint = server.endpoint();
  parlavista::Services services(std::move(options));
  std::mutex mutex;
  std::vector<std::string> lines;
  EngineRegistry registry;
  // The third argument receives the log lines. Each is copied into a string of its own, under a
  // lock because translations may log from another thread.
  registerEngineFunctions(registry, services, [&](std::string_view line) {
    std::lock_guard lock(mutex);
    lines.emplace_back(line);
  });
  // A failed translation is an answer of null and not a rejection, which the helper would have
  // thrown.
  EXPECT_EQ(callEngineFunction(registry, "translateChatLine",
                               R"json({"text":"rdv secret ce soir","source":"fr","target":"en"})json"),
            "null");
  EXPECT_EQ(callEngineFunction(registry, "requestMachineTranslation",
                               R"json({"text":"rdv secret","source":"fr","target":"en"})json"),
            "null");
  // A line answered without a request logs nothing.
  EXPECT_EQ(callEngineFunction(registry, "translateChatLine", R"json({"text":"  ","source":"fr","target":"en"})json"),
            R"json("  ")json");
  std::lock_guard lock(mutex);
  // Comparing the whole list checks several things at once: one line for each null, in call order,
  // none for the blank text, and no part of the translated text in them.
  EXPECT_EQ(lines, (std::vector<std::string>{"translateChatLine: mt: status 503",
                                             "requestMachineTranslation: mt: status 503"}));
}

// The offline translation through the registry, with the loaded lexicon on
// the engine side.
TEST(EngineFunctions, TranslateOfflineThroughTheRegistry) {
  const auto call = [](std::string_view params) { return callEngineFunction("translateOffline", params); };
  // The term is replaced as a whole, which is why the word order turns round; the brackets stay.
  EXPECT_EQ(call(R"json({"text":"[Bouftou Royal]","source":"fr","target":"en"})json"), R"json("[Royal Gobball]")json");
  // The phrase is found although it lacks the cedilla, and the space before the question mark is
  // gone from the result.
  EXPECT_EQ(call(R"json({"text":"ca te dit ?","source":"auto","target":"en"})json"), R"json("are you down?")json");
  EXPECT_EQ(call(R"json({"text":"  ","source":"fr","target":"en"})json"), R"json("  ")json");
  EXPECT_THROW(call(R"json({"text":"salut","source":"de","target":"en"})json"), FunctionError);
  EXPECT_THROW(call(R"json({"text":"salut","source":"fr","target":"auto"})json"), FunctionError);
  EXPECT_THROW(call(R"json({"source":"fr","target":"en"})json"), FunctionError);
}

// --- window commands --------------------------------------------------------

TEST(ToggleMainWindow, HidesAVisibleWindowAndShowsAHiddenOne) {
  FakeApp app;
  toggleMainWindow(app, HotkeyState::Pressed);
  EXPECT_EQ(app.window.calls, (std::vector<std::string>{"hide"}));
  app.window.calls.clear();
  // The fake's hide() does not change this flag, so the test has to set it before the second
  // press.
  app.window.visible = false;
  toggleMainWindow(app, HotkeyState::Pressed);
  EXPECT_EQ(app.window.calls, (std::vector<std::string>{"show", "setFocus"}));
}

TEST(ToggleMainWindow, ReleasesAndMissingWindowsDoNothing) {
  FakeApp app;
  toggleMainWindow(app, HotkeyState::Released);
  app.hasWindow = false;
  toggleMainWindow(app, HotkeyState::Pressed);
  // The fake window still exists and only the lookup fails, so its empty list covers both the
  // release and the missing window.
  EXPECT_TRUE(app.window.calls.empty());
}

TEST(ToggleMainWindow, AFailedQueryCountsAsHiddenAndErrorsAreDropped) {
  // The query throws, then show() throws after being recorded. setFocus still being listed proves
  // that the first failed command did not stop the second.
  FakeApp app;
  app.window.failingQuery = true;
  app.window.failing = true;
  toggleMainWindow(app, HotkeyState::Pressed);
  EXPECT_EQ(app.window.calls, (std::vector<std::string>{"show", "setFocus"}));
}

// Each of the three commands throws, yet all must be tried, and in this order.
TEST(RevealMainWindow, RunsEveryStepEvenWhenOnesFail) {
  FakeApp app;
  app.window.failing = true;
  revealMainWindow(app);
  EXPECT_EQ(app.window.calls, (std::vector<std::string>{"unminimize", "show", "setFocus"}));
}

struct FakeHotkeys : GlobalHotkeys {
  std::optional<std::string> refusal;
  std::vector<Hotkey> registered;
  Handler handler;
  void registerHotkey(const Hotkey& hotkey, Handler h) override {
    // A refusal throws before anything is stored, so neither the hotkey nor its handler is kept.
    if (refusal) throw HostError(HostErrorCode::Hotkey, *refusal);
    registered.push_back(hotkey);
    // Keeps the latest handler, so a test can play the key press itself.
    handler = std::move(h);
  }
  void unregisterHotkey(const Hotkey&) override {}
};

TEST(RegisterVisibilityHotkey, RegistersAltT) {
  FakeApp app;
  FakeHotkeys hotkeys;
  std::ostringstream errors;
  registerVisibilityHotkey(app, hotkeys, errors);
  // Stops here when nothing was registered, since the handler called below would not have been
  // set.
  ASSERT_EQ(hotkeys.registered, (std::vector<Hotkey>{{Hotkey::Alt, 't'}}));
  EXPECT_EQ(errors.str(), "");
  // Runs the stored handler to check that it leads to the toggle: the fake window starts visible,
  // so one press hides it.
  hotkeys.handler(HotkeyState::Pressed);
  EXPECT_EQ(app.window.calls, (std::vector<std::string>{"hide"}));
}

TEST(RegisterVisibilityHotkey, ARefusalIsOneLineOnStandardError) {
  FakeApp app;
  FakeHotkeys hotkeys;
  hotkeys.refusal = "already taken";
  std::ostringstream errors;
  registerVisibilityHotkey(app, hotkeys, errors);
  // The exact text with its single line break shows that one line was written, and reaching this
  // check shows that the refusal did not escape as an exception.
  EXPECT_EQ(errors.str(), "Raccourci Alt+T indisponible : already taken\n");
}

TEST(ParseHotkey, Texts) {
  EXPECT_EQ(parseHotkey("alt+t"), (Hotkey{Hotkey::Alt, 't'}));
  EXPECT_EQ(parseHotkey("Ctrl+Shift+K"), (Hotkey{Hotkey::Control | Hotkey::Shift, 'k'}));
  // The empty text and "alt" lack a key, "alt+" ends with a plus, "+t" starts with an empty part,
  // "tt" is too long and "t+u" names two keys. The accented letter takes two bytes in UTF-8 and so
  // fails the one-character test, and "hyper" is no known modifier.
  for (const char* bad : {"", "alt", "alt+", "+t", "alt+tt", "t+u", "alt+é", "hyper+t"})
    EXPECT_THROW(parseHotkey(bad), HostError) << bad;
}

}  // namespace

// --- PageRestartBudget ------------------------------------------------------

TEST(PageRestartBudget, GivesUpAtTheThirdEndWithinAMinute) {
  using namespace std::chrono_literals;
  // Each end of the page is paired with whether it may load again. The limit is exact: a third end
  // 59999 ms after the first gives up, one at 60 s does not. In the burst case the end at 0 s is
  // too old to count, so the third one within a minute is that at 5 min 2 s.
  const struct {
    const char* what;
    std::vector<std::chrono::milliseconds> ends;  // since the first
    std::vector<bool> loadedAgain;
  } cases[] = {
      {"one end", {0s}, {true}},
      {"two quick ends", {0s, 1s}, {true, true}},
      {"three quick ends", {0s, 1s, 2s}, {true, true, false}},
      {"three ends just within a minute", {0s, 30s, 59999ms}, {true, true, false}},
      {"three ends just over a minute", {0s, 30s, 60s}, {true, true, true}},
      {"ends spread over an evening", {0s, 50s, 2min, 3min, 10min, 11min}, {true, true, true, true, true, true}},
      {"a burst after quiet ones", {0s, 5min, 5min + 1s, 5min + 2s}, {true, true, true, false}},
      {"given up stays given up", {0s, 1s, 2s, 1h}, {true, true, false, false}},
  };
  for (const auto& c : cases) {
    // A new budget for each case, because giving up is final: in the last case even an end an hour
    // later is refused.
    PageRestartBudget budget;
    // The times are made up and passed in, so hours can go by without the test waiting.
    const auto start = PageRestartBudget::Clock::time_point{} + 1h;
    std::vector<bool> loaded;
    for (auto at : c.ends) loaded.push_back(budget.recordEnd(start + at));
    EXPECT_EQ(loaded, c.loadedAgain) << c.what;
    // givenUp() must agree with the latest answer of recordEnd().
    EXPECT_EQ(budget.givenUp(), !c.loadedAgain.back()) << c.what;
  }
}

TEST(PageRestartBudget, TheStoppedMessageFollowsTheInterfaceLanguage) {
  EXPECT_EQ(viewStoppedText("en").restart, "Restart");
  EXPECT_EQ(viewStoppedText("fr").restart, "Redémarrer");
  // "follow" names no language itself and gives the French text here.
  EXPECT_EQ(viewStoppedText("follow").message, viewStoppedText("fr").message);
  for (const char* language : {"fr", "en", "es", "pt"}) EXPECT_FALSE(viewStoppedText(language).message.empty());
}

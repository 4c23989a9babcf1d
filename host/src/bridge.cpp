/*
 * Decodes JSON messages holding an id, a method and parameters, and answers them with JSON
 * replies. `handle` validates the message and then routes it by the prefix of the method: window
 * operations run at once on the calling thread, host methods start there and may answer later, and
 * engine functions run on a small pool of workers. Answers of the last two go through a shared
 * outlet to the application's task queue, so the reply callback does not run on a worker. At
 * shutdown the workers are drained before the outlet is closed, and answers after that are
 * dropped.
 */
#include "bridge.h"

#include "window_commands.h"

#include "parlavista/json.h"

#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace parlavista::host {

// --- replies ----------------------------------------------------------------

std::string successReply(std::string_view idJson, std::string_view resultJson) {
  // Both arguments are inserted as they are, so they must already be valid JSON. With id `7` and
  // result `null` this gives `{"id":7,"ok":true,"result":null}`.
  std::string out = "{\"id\":";
  out += idJson;
  out += ",\"ok\":true,\"result\":";
  out += resultJson;
  out += '}';
  return out;
}

std::string errorReply(std::string_view idJson, std::string_view message) {
  std::string out = "{\"id\":";
  out += idJson;
  out += ",\"ok\":false,\"error\":";
  // The message is plain text, unlike the id, so it is quoted and escaped here.
  appendJsonString(out, message);
  out += '}';
  return out;
}

// --- window operations ------------------------------------------------------

namespace {

constexpr std::string_view kNull = "null";

// Looks `name`, without its "window." prefix, up in a table of handlers that return their result
// as JSON text. Bad parameters and unknown names throw, which `guarded` turns into an error reply.
std::string windowOperation(HostWindow& window, std::string_view name, const FunctionParams& params) {
  using Op = std::string (*)(HostWindow&, const FunctionParams&);
  static const std::pair<std::string_view, Op> kOperations[] = {
      {"minimize",
       [](HostWindow& w, const FunctionParams&) {
         w.minimize();
         return std::string(kNull);
       }},
      {"unminimize",
       [](HostWindow& w, const FunctionParams&) {
         w.unminimize();
         return std::string(kNull);
       }},
      {"close",
       [](HostWindow& w, const FunctionParams&) {
         w.close();
         return std::string(kNull);
       }},
      {"show",
       [](HostWindow& w, const FunctionParams&) {
         w.show();
         return std::string(kNull);
       }},
      {"hide",
       [](HostWindow& w, const FunctionParams&) {
         w.hide();
         return std::string(kNull);
       }},
      {"setFocus",
       [](HostWindow& w, const FunctionParams&) {
         w.setFocus();
         return std::string(kNull);
       }},
      {"toggleMaximize",
       [](HostWindow& w, const FunctionParams&) {
         w.toggleMaximize();
         return std::string(kNull);
       }},
      {"startDragging",
       [](HostWindow& w, const FunctionParams& p) {
         std::optional<LogicalPosition> from;
         // One coordinate makes both required: `{"x":3}` throws when "y" is read. With neither,
         // `from` stays empty.
         if (p.has("x") || p.has("y")) from = LogicalPosition{p.number("x"), p.number("y")};
         w.startDragging(from);
         return std::string(kNull);
       }},
      {"isVisible", [](HostWindow& w, const FunctionParams&) { return std::string(w.isVisible() ? "true" : "false"); }},
      {"setSize",
       [](HostWindow& w, const FunctionParams& p) {
         // Rounding comes before the check, so a width of 0.4 becomes 0 and is refused, while 0.5
         // becomes 1 and passes.
         const LogicalSize size{std::round(p.number("width")), std::round(p.number("height"))};
         if (size.width < 1 || size.height < 1) throw HostError(HostErrorCode::BadParameters, "size must be positive");
         w.setSize(size);
         return std::string(kNull);
       }},
      {"setPosition",
       [](HostWindow& w, const FunctionParams& p) {
         w.setPosition({std::round(p.number("x")), std::round(p.number("y"))});
         return std::string(kNull);
       }},
      {"scaleFactor", [](HostWindow& w, const FunctionParams&) { return std::to_string(w.scaleFactor()); }},
      {"outerPosition",
       [](HostWindow& w, const FunctionParams&) {
         const PhysicalPosition p = w.outerPosition();
         return "{\"x\":" + std::to_string(p.x) + ",\"y\":" + std::to_string(p.y) + "}";
       }},
  };
  for (const auto& [opName, op] : kOperations)
    if (opName == name) return op(window, params);
  throw HostError(HostErrorCode::UnknownMethod, "unknown method \"window." + std::string(name) + "\"");
}

// Runs `task` and turns whatever it throws into an error reply.
template <typename Task>
std::string guarded(std::string_view idJson, Task task) {
  // The text is returned and not sent from here, so the caller replies once whether the task
  // succeeded or threw.
  try {
    return successReply(idJson, task());
  } catch (const std::exception& e) {
    return errorReply(idJson, e.what());
  } catch (...) {
    return errorReply(idJson, "internal error");
  }
}

}  // namespace

// --- engine calls off the event-loop thread --------------------------------

// Where late answers go: the application while the bridge lives, nowhere
// after (an answer may arrive while the host shuts down).
struct Bridge::Outlet {
  // Guards `app` and is held during the post, so the bridge's destructor cannot finish while
  // another thread is still posting.
  std::mutex mutex;
  Application* app;

  void post(std::function<void()> task) {
    std::lock_guard lock(mutex);
    // Since the lock is held here, the application has to queue the task; running it inline could
    // lead back to this mutex and deadlock.
    if (app) app->post(std::move(task));
  }
};

class Bridge::Workers {
 public:
  explicit Workers(unsigned count) {
    for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { run(); });
  }
  ~Workers() {
    {
      std::lock_guard lock(mutex_);
      // Set under the lock, so a worker that has just tested the condition and is about to sleep
      // cannot miss the wake-up.
      stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_) thread.join();
  }
  void submit(std::function<void()> task) {
    {
      std::lock_guard lock(mutex_);
      queue_.push_back(std::move(task));
    }
    wake_.notify_one();
  }

 private:
  void run() {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        // The condition covers spurious wake-ups as well as tasks submitted before this worker
        // began to wait.
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        // A stopping worker leaves once the queue is empty, so tasks submitted before the
        // destructor still run.
        if (queue_.empty()) return;
        task = std::move(queue_.front());
        queue_.pop_front();
      }
      // Runs without the lock, so the other workers can take tasks meanwhile. An exception leaving
      // the task would end the process.
      task();
    }
  }
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

// Several workers, so that a slow machine-translation request does not hold
// up lexicon searches typed meanwhile.
Bridge::Bridge(Application& app, const EngineRegistry& engine, const EngineRegistry* host)
    : app_(app),
      engine_(engine),
      host_(host),
      outlet_(std::make_shared<Outlet>()),
      workers_(std::make_unique<Workers>(3)) {
  outlet_->app = &app;
}

Bridge::~Bridge() {
  // The workers go first, while the outlet still points at the application, so the answers they
  // produce as they drain are posted. Clearing the outlet before this would lose them.
  workers_.reset();
  // Waits for a post under way on some other thread, such as one an asynchronous function started.
  // Later posts find no application.
  std::lock_guard lock(outlet_->mutex);
  outlet_->app = nullptr;
}

void Bridge::handle(std::string_view message, Reply reply) {
  // Owns the parsed message. `root`, `method` and `params` refer to its storage and are valid
  // until `handle` returns.
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  if (parser.parse(message.data(), message.size(), true).get(root) != simdjson::SUCCESS || !root.is_object()) {
    reply(errorReply(kNull, "malformed bridge message"));
    return;
  }
  simdjson::dom::element idValue;
  // The id is checked before the method so that later errors can carry it. Up to here there is
  // none to return, and replies use null.
  if (root["id"].get(idValue) != simdjson::SUCCESS || !(idValue.is_number() || idValue.is_string())) {
    reply(errorReply(kNull, "bridge message without an id"));
    return;
  }
  // Keeps the id in its JSON form: a string id retains its quotes, so it fits into the reply
  // unchanged.
  const std::string id = simdjson::minify(idValue);
  std::string_view method;
  if (root["method"].get(method) != simdjson::SUCCESS) {
    reply(errorReply(id, "bridge message without a method"));
    return;
  }
  std::optional<simdjson::dom::element> params;
  if (simdjson::dom::element value; root["params"].get(value) == simdjson::SUCCESS && !value.is_null()) params = value;

  if (method.starts_with("window.")) {
    const auto operation = method.substr(7);
    // Runs and replies before `handle` returns, without the outlet.
    reply(guarded(id, [&] {
      HostWindow* window = app_.findWindow(kMainWindowLabel);
      if (!window) throw HostError(HostErrorCode::NoWindow, "window main not found");
      return windowOperation(*window, operation, FunctionParams(params));
    }));
    return;
  }

  if (method.starts_with("host.")) {
    // Without a host registry, or when the name is not among its asynchronous functions, the
    // method is reported as unknown.
    const AsyncEngineFunction* hostMethod = host_ ? host_->findAsync(method.substr(5)) : nullptr;
    if (!hostMethod) {
      reply(errorReply(id, "unknown method \"" + std::string(method) + "\""));
      return;
    }
    // Holds the outlet by shared pointer and not the bridge, because the answer may come after the
    // bridge is gone.
    EngineReply hostReply([outlet = outlet_, id, reply = std::move(reply)](bool ok, std::string text) {
      std::string answer = ok ? successReply(id, text) : errorReply(id, text);
      outlet->post([reply, answer = std::move(answer)] { reply(answer); });
    });
    // The local `hostReply` is still at hand for the catch block. If the method answered before it
    // threw, the rejection is ignored.
    try {
      (*hostMethod)(FunctionParams(params), hostReply);
    } catch (const std::exception& e) {
      hostReply.reject(e.what());
    }
    return;
  }

  const std::string_view name = method.starts_with("engine.") ? method.substr(7) : std::string_view();
  // An empty name stands for a missing "engine." prefix as well as for nothing after it. Unknown
  // names must be caught here, since `call` would throw for them on the worker, where nothing
  // catches it.
  if (name.empty() || !engine_.has(name)) {
    reply(errorReply(id, "unknown method \"" + std::string(method) + "\""));
    return;
  }
  // The worker parses its own copy: the DOM above belongs to this thread's
  // parser. A function that waits on the network only starts there; the
  // answer comes back from wherever the call ends, through the outlet.
  std::string paramsJson = params ? simdjson::minify(*params) : "{}";
  // The name and id are captured as strings of their own, since `method` is a view into the
  // message. Capturing `this` relies on the destructor joining the workers before the members go.
  workers_->submit(
      [this, name = std::string(name), id, paramsJson = std::move(paramsJson), reply = std::move(reply)]() mutable {
        engine_.call(name, paramsJson,
                     EngineReply([outlet = outlet_, id, reply = std::move(reply)](bool ok, std::string text) {
                       std::string answer = ok ? successReply(id, text) : errorReply(id, text);
                       outlet->post([reply, answer = std::move(answer)] { reply(answer); });
                     }));
      });
}

}  // namespace parlavista::host

// The bridge's message decoding: any message, against a window that records
// nothing and engine functions (answering at once and later) that read their
// parameters. Every message gets exactly one reply.
#include "bridge.h"

#include <cstdint>
#include <deque>

namespace {

using namespace parlavista;
using namespace parlavista::host;

// Operations do nothing and queries give fixed values, so the outcome depends on the message
// alone.
struct QuietWindow : HostWindow {
  bool isVisible() const override { return true; }
  void show() override {}
  void hide() override {}
  void minimize() override {}
  void unminimize() override {}
  void setFocus() override {}
  void close() override {}
  void toggleMaximize() override {}
  void startDragging(std::optional<LogicalPosition>) override {}
  void setSize(LogicalSize) override {}
  void setPosition(LogicalPosition) override {}
  double scaleFactor() const override { return 1.5; }
  PhysicalPosition outerPosition() const override { return {1, 2}; }
};

// Keeps posted tasks in a queue until the fuzzer's own thread runs them. The lock is needed
// because the bridge's workers post from their threads.
struct QueueApp : Application {
  QuietWindow window;
  std::mutex mutex;
  std::deque<std::function<void()>> posted;
  HostWindow* findWindow(std::string_view label) override { return label == "main" ? &window : nullptr; }
  void post(std::function<void()> task) override {
    std::lock_guard lock(mutex);
    posted.push_back(std::move(task));
  }
  bool runOne() {
    std::function<void()> task;
    {
      std::lock_guard lock(mutex);
      if (posted.empty()) return false;
      task = std::move(posted.front());
      posted.pop_front();
    }
    // Runs after the lock is released, so a task may post another one without deadlocking.
    task();
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // Built on the first input and reused for the later ones.
  static EngineRegistry registry = [] {
    EngineRegistry r;
    r.add("echo", [](const FunctionParams& p) {
      return "[\"" + std::string(p.string("text", "")) + "\"," + std::to_string(p.integer("n", 0)) + "]";
    });
    r.addAsync("later", [](const FunctionParams& p, EngineReply reply) {
      // Throws when "x" is present but not a number, which takes the error path of an asynchronous
      // function.
      if (p.has("x")) (void)p.number("x");
      reply.resolve("null");
    });
    return r;
  }();
  QueueApp app;
  int replies = 0;
  {
    // The inner block ends the bridge before the queue is drained. Its destructor lets the workers
    // finish what is queued and joins them, and `app`, declared outside, outlives it.
    Bridge bridge(app, registry);
    bridge.handle(std::string_view(reinterpret_cast<const char*>(data), size), [&](std::string) { ++replies; });
  }  // the workers have ended: every reply is posted
  // Replies run here, on one thread, so `replies` needs no lock.
  while (app.runOne()) {
  }
  // The crash makes the fuzzer report a message that got no reply or more than one.
  if (replies != 1) __builtin_trap();
  return 0;
}

// Soak run: many translations through the cached machine-translation path
// against a local endpoint, with overlapping requests, checking that every
// request gets exactly its own answer and that memory stays flat.
//
//   build/bench/parlavista-soak [--count N] [--inflight K] [--lines L]
//
// The endpoint (cpp-httplib, in this process) answers each text with a tagged
// copy of itself after a short random delay, so answers come back out of
// order. The lines are the chat corpus made distinct by a number (L different
// lines in all, more than the cache holds), so hits and misses mix. Every
// 10 % of the run a line reports resident memory, the cache size, answers
// given to the wrong request and failed requests (null: a deadline passed or
// the connection failed, as a loaded machine may cause).
#include <parlavista/json.h>
#include <parlavista/mt_cache.h>
#include <parlavista/services.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

using namespace parlavista;

namespace {

// Resident memory of this process, in KiB.
long residentKib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

std::string answerFor(const std::string& text, std::string_view target) {
  return "<" + std::string(target) + ">" + text;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t count = 100'000, inflight = 64, distinct = 5'000;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    const std::size_t value = std::strtoull(argv[i + 1], nullptr, 10);
    if (option == "--count") count = value;
    else if (option == "--inflight") inflight = value;
    else if (option == "--lines") distinct = value;
    else {
      std::fprintf(stderr, "usage: parlavista-soak [--count N] [--inflight K] [--lines L]\n");
      return 2;
    }
  }

  std::vector<std::string> corpus;
  {
    std::ifstream in(PARLAVISTA_CHAT_CORPUS);
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) corpus.push_back(line);
  }
  if (corpus.empty()) {
    std::fprintf(stderr, "parlavista-soak: no chat corpus at %s\n", PARLAVISTA_CHAT_CORPUS);
    return 1;
  }

  httplib::Server server;
  // A server thread for every request in flight, so none waits to be accepted.
  server.new_task_queue = [inflight] { return new httplib::ThreadPool(inflight + 8); };
  server.Get(".*", [](const httplib::Request& req, httplib::Response& res) {
    thread_local std::mt19937 random(std::random_device{}());
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
    const std::string text = answerFor(req.get_param_value("q"), req.get_param_value("tl"));
    res.set_content("[[[" + jsonString(text) + ",\"x\"]],null,\"fr\"]", "application/json");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  long startKib = 0;
  {
    ServicesOptions options;
    options.mt.endpoint = "http://127.0.0.1:" + std::to_string(port);
    Services services(std::move(options));

    std::mutex mutex;
    std::condition_variable slotFree;
    std::size_t running = 0, done = 0, wrong = 0, lost = 0;
    double slowest = 0, slowestLost = 0;  // seconds from the call to its answer
    std::mt19937 random(17);
    const auto start = std::chrono::steady_clock::now();
    startKib = residentKib();
    std::printf("%10s %12s %10s %8s %8s\n", "done", "resident KiB", "cache", "wrong", "failed");

    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t n = random() % distinct;
      const std::string text = corpus[n % corpus.size()] + " #" + std::to_string(n);
      const LanguageCode target = static_cast<LanguageCode>(random() % 4);
      const std::string expected = answerFor(text, languageName(target));
      {
        std::unique_lock lock(mutex);
        slotFree.wait(lock, [&] { return running < inflight; });
        ++running;
      }
      const auto sent = std::chrono::steady_clock::now();
      services.requestCachedMachineTranslation(
          mtCacheKeyWithoutLexicon("fr", target, text), text, "fr", target,
          [&, expected, sent](std::optional<MtResult> result) {
            const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
            std::lock_guard lock(mutex);
            slowest = std::max(slowest, took);
            if (!result) {
              ++lost;
              slowestLost = std::max(slowestLost, took);
            } else if (result->text != expected) {
              ++wrong;
            }
            --running;
            ++done;
            if (done % (count / 10 == 0 ? 1 : count / 10) == 0) {
              std::printf("%10zu %12ld %10zu %8zu %8zu\n", done, residentKib(), services.mtCache().size(), wrong, lost);
              std::fflush(stdout);
            }
            slotFree.notify_all();
          });
    }
    std::unique_lock lock(mutex);
    slotFree.wait(lock, [&] { return running == 0; });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu translations in %.1f s (%.0f/s), %zu in flight at most; resident %ld KiB at the start, %ld KiB at "
                "the end; cache %zu; wrong %zu, failed %zu; slowest answer %.2f s, slowest failure %.2f s\n",
                done, seconds, done / seconds, inflight, startKib, residentKib(), services.mtCache().size(), wrong, lost,
                slowest, slowestLost);
    // A failure (null) is a deadline or network outcome the caller handles;
    // an answer for another request, or a request never answered, is a fault.
    const bool ok = wrong == 0 && done == count && services.mtCache().size() <= 300;
    lock.unlock();
    server.stop();
    serving.join();
    return ok ? 0 : 1;
  }
}

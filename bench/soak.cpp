// Soak run: many chat lines translated through the pipeline (translateChatLine,
// callback form) against a local endpoint, with overlapping requests, checking
// that every request gets exactly one answer, its own, and that memory stays
// flat.
//
//   build/bench/parlavista-soak [--count N] [--inflight K] [--lines L]
//
// The endpoint (the tests' stand-in, in this process) answers each text with a tagged
// copy of itself ("<en>" and the text) after a short random delay, so answers
// come back out of order. The lines are the chat corpus made distinct by a
// marker ("#" and a number; L different lines in all, more than the result
// cache holds, so hits and misses mix), a third of them with a chat prefix,
// each sent in one of four language pairs; one line in fifty is a lone
// lexicon term, which the pipeline answers at once without a request. The pipeline protects the game's
// terms with placeholders before the request and restores them in the
// answer, so the text a request must end with is worked out beforehand from
// the stages around the request (prepareChatLine, then finishChatLine on the
// endpoint's answer to the prepared text); every result must equal it and
// carry its line's marker. Every 10 % of the run a line reports resident
// memory, the cache size, answers given to the wrong request, and failed
// requests (nothing: a deadline passed or the connection failed, as a loaded
// machine may cause). Exits 1 when an answer went to the wrong request, a
// request was answered twice or never, or the cache outgrew its bound.
#include <parlavista/json.h>
#include <parlavista/mt_cache.h>
#include <parlavista/pipeline.h>
#include <parlavista/services.h>
#include <parlavista/term_index.h>
#include <parlavista/text.h>

#include "mt_endpoint.h"

#include <algorithm>
#include <array>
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

// A field of /proc/self/status in KiB ("VmRSS").
long statusKib(std::string_view field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.size() > field.size() && line.compare(0, field.size(), field) == 0 && line[field.size()] == ':')
      return std::atol(line.c_str() + field.size() + 1);
  }
  return -1;
}

// The endpoint stand-in's answer to a text.
std::string answerFor(std::string_view text, std::string_view target) {
  return "<" + std::string(target) + ">" + std::string(text);
}

struct LanguagePair {
  SourceLanguage source;
  LanguageCode target;
};
constexpr std::array<LanguagePair, 4> kPairs = {{
    {LanguageCode::fr, LanguageCode::en},
    {LanguageCode::fr, LanguageCode::es},
    {LanguageCode::fr, LanguageCode::pt},
    {LanguageCode::en, LanguageCode::fr},
}};

// One distinct line and what each language pair must make of it.
struct SoakLine {
  std::string text;
  std::string marker;
  std::array<std::string, kPairs.size()> expected;
  std::array<bool, kPairs.size()> requested{};  // whether the pair sends a request
};

}  // namespace

int main(int argc, char** argv) {
  std::size_t count = 100'000, inflight = 64, distinct = 5'000;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    const std::size_t value = std::strtoull(argv[i + 1], nullptr, 10);
    if (option == "--count") count = value;
    else if (option == "--inflight") inflight = std::max<std::size_t>(value, 1);
    else if (option == "--lines") distinct = std::max<std::size_t>(value, 1);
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

  auto http = std::make_unique<httplib::Server>();
  // A server thread for every request in flight, so none waits to be accepted.
  http->new_task_queue = [inflight] { return new httplib::ThreadPool(inflight + 8); };
  // Requests are counted, not kept: the run watches its own memory.
  testing::TestServer server(
      [](const httplib::Request& req, httplib::Response& res) {
        thread_local std::mt19937 random(std::random_device{}());
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 2000));
        const std::string text = answerFor(req.get_param_value("q"), req.get_param_value("tl"));
        res.set_content(testing::mtAnswer("[[" + jsonString(text) + ",\"x\"]]", "fr"), "application/json");
      },
      std::move(http), testing::TestServer::Recording::CountOnly);

  int status = 0;
  {
    ServicesOptions options;
    options.mt.endpoint = server.endpoint();
    Services services(std::move(options));
    services.lexicon();  // the shipped lexicon, loaded before the run

    // The distinct lines and their expected results, from the same working
    // list and term index the pipeline uses.
    const std::shared_ptr<const EntryList> working = services.workingEntries(nullptr);
    std::vector<SoakLine> lines(distinct);
    std::size_t localOnly = 0;  // line and pair answered without a request
    for (std::size_t n = 0; n < distinct; ++n) {
      SoakLine& line = lines[n];
      if (n % 50 == 49) {
        // A line that is one lexicon term, answered from the lexicon at once.
        line.text = std::string((*working)[n % working->size()].fr);
      } else {
        line.marker = "#" + std::to_string(n);
        const std::string body = corpus[n % corpus.size()] + " " + line.marker;
        line.text = n % 3 == 0 ? "[" + std::to_string(10 + n % 14) + ":0" + std::to_string(n % 10) + "] Kiki-" +
                                     std::to_string(n % 7) + " : " + body
                               : body;
      }
      const std::u16string input = toUtf16(line.text);
      for (std::size_t p = 0; p < kPairs.size(); ++p) {
        const PreparedChatLine prepared = prepareChatLine(services, input, nullptr, kPairs[p].source, kPairs[p].target);
        switch (prepared.outcome) {
          case PreparedChatLine::Outcome::Unchanged: line.expected[p] = line.text; break;
          case PreparedChatLine::Outcome::Answered: line.expected[p] = toUtf8(prepared.text); break;
          case PreparedChatLine::Outcome::NoLexicon:
          case PreparedChatLine::Outcome::Request: {
            const std::string target(languageName(kPairs[p].target));
            line.expected[p] = toUtf8(finishChatLine(prepared, toUtf16(answerFor(toUtf8(prepared.text), target)),
                                                     kPairs[p].target, services.restorePatterns()));
            line.requested[p] = true;
            break;
          }
        }
        if (!line.requested[p]) ++localOnly;
      }
    }

    std::mutex mutex;
    std::condition_variable progress;
    std::vector<unsigned char> calls(count, 0);  // callbacks per request
    std::size_t running = 0, done = 0, wrong = 0, unmarked = 0, failed = 0, twice = 0;
    std::size_t sent = 0;  // requests that went to the client (not answered locally)
    double slowest = 0;    // seconds from a call to its answer
    long peakKib = 0;
    std::mt19937 random(17);
    const long startKib = statusKib("VmRSS");
    const auto start = std::chrono::steady_clock::now();
    std::printf("%zu distinct lines x %zu language pairs, %zu of them answered without a request\n", distinct,
                kPairs.size(), localOnly);
    std::printf("%10s %12s %10s %8s %8s\n", "done", "resident KiB", "cache", "wrong", "failed");
    const std::size_t step = std::max<std::size_t>(count / 10, 1);

    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t n = random() % distinct;
      const std::size_t p = random() % kPairs.size();
      const SoakLine& line = lines[n];
      {
        std::unique_lock lock(mutex);
        progress.wait(lock, [&] { return running < inflight; });
        ++running;
        if (line.requested[p]) ++sent;
      }
      const auto called = std::chrono::steady_clock::now();
      translateChatLine(
          services, line.text, nullptr, kPairs[p].source, kPairs[p].target, {},
          [&, i, n, p, called](std::optional<std::string> result) {
            const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - called).count();
            std::lock_guard lock(mutex);
            if (++calls[i] > 1) {
              ++twice;
              return;
            }
            slowest = std::max(slowest, took);
            if (!result) ++failed;
            else if (*result != lines[n].expected[p]) ++wrong;
            else if (result->find(lines[n].marker) == std::string::npos) ++unmarked;
            --running;
            ++done;
            if (done % step == 0) {
              const long kib = statusKib("VmRSS");
              peakKib = std::max(peakKib, kib);
              std::printf("%10zu %12ld %10zu %8zu %8zu\n", done, kib, services.mtCache().size(), wrong, failed);
              std::fflush(stdout);
            }
            progress.notify_all();
          });
    }

    // Every request must be answered; one not answered within a minute after
    // the last answer (far beyond the client's deadlines) counts as lost.
    std::unique_lock lock(mutex);
    for (std::size_t before = done; done < count; before = done) {
      progress.wait_for(lock, std::chrono::seconds(60), [&] { return done == count; });
      if (done == before) break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::size_t lost = static_cast<std::size_t>(std::count(calls.begin(), calls.end(), 0));
    const std::size_t cached = services.mtCache().size();
    const long endKib = statusKib("VmRSS");
    peakKib = std::max(peakKib, endKib);
    std::printf(
        "%zu translations in %.1f s (%.0f/s), %zu sent to the client, %zu in flight at most; resident %ld KiB at "
        "the start, %ld KiB at the peak, %ld KiB at the end; cache %zu; wrong %zu, without their marker %zu, "
        "answered twice %zu, never answered %zu, failed %zu; slowest answer %.2f s\n",
        done, seconds, done / seconds, sent, inflight, startKib, peakKib, endKib, cached, wrong, unmarked, twice, lost,
        failed, slowest);
    // A failure (nothing) is a deadline or network outcome the caller handles;
    // an answer for another request, a second answer or none at all is a fault.
    status = wrong == 0 && unmarked == 0 && twice == 0 && lost == 0 && cached <= 300 ? 0 : 1;
    lock.unlock();
    if (lost > 0) {
      // Callbacks may still come for the requests counted lost; stop here.
      std::fflush(stdout);
      std::_Exit(1);
    }
  }
  return status;
}

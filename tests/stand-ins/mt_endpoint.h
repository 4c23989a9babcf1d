// A stand-in for the machine-translation endpoint: a real HTTP server on
// 127.0.0.1, for the tests of the client, the cache, the pipeline and the
// host, and for the soak run. The caller supplies the handler; every request
// is recorded (or only counted, for runs of many thousands).
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace parlavista::testing {

struct RecordedRequest {
  std::string target;  // raw path and query, as sent
  std::string sl, tl, q;
  bool hasCookie = false;
};

class TestServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
  enum class Recording { Requests, CountOnly };

  explicit TestServer(Handler handler, std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>(),
                      Recording recording = Recording::Requests)
      : server_(std::move(server)), handler_(std::move(handler)) {
    server_->Get(".*", [this, recording](const httplib::Request& req, httplib::Response& res) {
      {
        std::lock_guard lock(mutex_);
        ++count_;
        if (recording == Recording::Requests)
          requests_.push_back({req.target, req.get_param_value("sl"), req.get_param_value("tl"),
                               req.get_param_value("q"), req.has_header("Cookie")});
        arrived_.notify_all();
      }
      handler_(req, res);
    });
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("test server: cannot bind");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() is ignored until the accept loop runs.
    while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  ~TestServer() {
    server_->stop();
    thread_.join();
  }

  std::string endpoint(const std::string& scheme = "http") const {
    return scheme + "://127.0.0.1:" + std::to_string(port_);
  }
  int port() const { return port_; }

  std::vector<RecordedRequest> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  std::size_t requestCount() const {
    std::lock_guard lock(mutex_);
    return count_;
  }

  // Waits until at least `n` requests have arrived (false after `limit`).
  bool waitForRequests(std::size_t n, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, limit, [&] { return count_ >= n; });
  }

 private:
  std::unique_ptr<httplib::Server> server_;
  Handler handler_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<RecordedRequest> requests_;
  std::size_t count_ = 0;
};

// An endpoint answer: element 0 holds the segments, element 2 the detected language.
inline std::string mtAnswer(const std::string& segmentsJson, const std::string& detected) {
  return "[" + segmentsJson + ",null,\"" + detected + "\",null,null,null,1,[],[[\"" + detected + "\"],null,[1],[\"" +
         detected + "\"]]]";
}

}  // namespace parlavista::testing

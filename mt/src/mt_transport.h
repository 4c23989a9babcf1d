// The machine-translation client's HTTP transport: one GET, kept within the
// client's deadlines. The client builds the request and reads the answer;
// the transport only moves bytes (libcurl on Linux, WinHTTP on Windows).
// What both transports share lives here: the deadlines, how failures read
// and the stop signal of a client shutting down.
#pragma once

#include "parlavista/mt_client.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace parlavista::detail {

struct HttpAnswer {
  long status = 0;
  std::string body;  // only for a success status
};

// An HTTP answer, or why there is none.
using FetchOutcome = std::variant<HttpAnswer, MtFailure>;

inline bool isSuccessStatus(long status) { return status >= 200 && status <= 299; }

// The stop signal a client gives its transfers when it shuts down. A transfer
// enters with a way to wake it from its wait, and leaves before it ends.
class TransferStop {
 public:
  using Wake = std::function<void()>;
  // False, with nothing registered, when the stop has already come.
  bool enter(const void* transfer, Wake wake);
  void leave(const void* transfer);
  bool stopped() const;
  // Stops every transfer: those registered are woken, later ones refused.
  void stop();

 private:
  mutable std::mutex mutex_;
  bool stopped_ = false;
  std::unordered_map<const void*, Wake> transfers_;
};

// The deadlines of one exchange, from its start: the response head within
// `headTimeout`, the whole answer within `headTimeout` + `bodyTimeout`, and
// after the head at least `lowSpeedBytes` of body in every `lowSpeedTime`.
class ExchangeDeadlines {
 public:
  explicit ExchangeDeadlines(const MtClientOptions& limits);
  // Checks the deadlines now, given whether the head is in and how much body
  // has come: the failure when one has passed, else nothing, and wait() then
  // says how long to wait at most before checking again.
  std::optional<MtFailure> check(bool headDone, std::size_t bodyBytes);
  std::chrono::milliseconds wait() const { return wait_; }
  // The failure for a deadline the transport itself saw pass.
  MtFailure timedOut(bool headDone) const;

 private:
  using Clock = std::chrono::steady_clock;
  MtClientOptions limits_;
  Clock::time_point headDeadline_;
  Clock::time_point overallDeadline_;
  // The low-speed window: opened when the head arrives, then every time it
  // has brought enough.
  std::optional<Clock::time_point> windowStart_;
  std::size_t windowBytes_ = 0;
  std::chrono::milliseconds wait_{0};
};

// The failures a transport gives, worded the same on every platform.
// `what` is the HTTP library's own fixed description of an error, which never
// holds the address nor the text sent.
MtFailure networkFailure(std::string_view what);
MtFailure cancelledFailure();
MtFailure answerTooLarge();

// Sends one GET to `url` (http or https only, no redirect followed, no
// cookies) and waits for its answer within the deadlines of `limits`. Gives
// the failure on a network error, when a deadline passes, when `stop` stops
// it, and for a success body that cannot be read in full or is larger than
// kMtMaxBodyBytes. For a non-success status the answer carries the status
// only. One per platform (mt_transport_curl.cpp, mt_transport_winhttp.cpp).
FetchOutcome httpGet(TransferStop& stop, const std::string& url, const MtClientOptions& limits);

// Loads what the transport needs ahead of the first request, so that it
// waits for less; never throws (the first request reports a failure).
void prepareHttpTransport() noexcept;

}  // namespace parlavista::detail

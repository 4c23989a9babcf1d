// The machine-translation client's HTTP transport on Linux and other POSIX
// systems: libcurl, loaded with the first request (curl_library.cpp).
#include "mt_transport.h"

#include "curl_library.h"

#include "parlavista/engine_error.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

namespace parlavista::detail {

namespace {

// One HTTP exchange in progress.
struct Transfer {
  const CurlLibrary* curl = nullptr;
  CURL* easy = nullptr;
  long status = 0;        // status of the final response head
  bool headDone = false;  // the final (non-1xx) response head has arrived
  bool bodyTooLarge = false;
  std::string body;
};

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::string_view line(data, size * count);
  // The blank line ends a head. Interim (1xx) heads and a proxy's answer to
  // CONNECT leave the response code below 200 and do not count.
  if (line == "\r\n" || line == "\n") {
    long code = 0;
    if (t->curl->easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && code >= 200) {
      t->status = code;
      t->headDone = true;
    }
  }
  return size * count;
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  std::size_t n = size * count;
  // The body of a non-success answer is never read: stop the transfer.
  if (!t->headDone || t->status < 200 || t->status > 299) return 0;
  if (t->body.size() + n > kMtMaxBodyBytes) {
    t->bodyTooLarge = true;
    return 0;
  }
  t->body.append(data, n);
  return n;
}

}  // namespace

FetchOutcome fetch(MtClient::Shared& shared, const std::string& url, const MtClientOptions& limits) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto headDeadline = start + limits.headTimeout;
  const auto overallDeadline = headDeadline + limits.bodyTimeout;
  Transfer t;

  const CurlLibrary* loaded = nullptr;
  try {
    loaded = &curlLibrary();
  } catch (const EngineError& e) {
    return networkFailure(e.what());
  }
  const CurlLibrary& curl = *loaded;
  t.curl = loaded;
  std::unique_ptr<CURL, decltype(curl.easy_cleanup)> easy(curl.easy_init(), curl.easy_cleanup);
  std::unique_ptr<CURLM, decltype(curl.multi_cleanup)> multi(curl.multi_init(), curl.multi_cleanup);
  if (!easy || !multi) return networkFailure("libcurl could not start a transfer");
  CURL* e = easy.get();
  t.easy = e;
  curl.easy_setopt(e, CURLOPT_URL, url.c_str());
  curl.easy_setopt(e, CURLOPT_HTTPGET, 1L);
  curl.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl.easy_setopt(e, CURLOPT_HEADERFUNCTION, &onHeader);
  curl.easy_setopt(e, CURLOPT_HEADERDATA, &t);
  curl.easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
  curl.easy_setopt(e, CURLOPT_WRITEDATA, &t);
  curl.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.headTimeout.count()));
  // A backstop for the deadline the loop below keeps.
  curl.easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>((limits.headTimeout + limits.bodyTimeout).count()) + 50L);
  if (const CURLMcode added = curl.multi_add_handle(multi.get(), e); added != CURLM_OK) {
    return networkFailure(curl.multi_strerror(added));
  }

  {
    std::lock_guard lock(shared.mutex);
    if (shared.stopping) {
      curl.multi_remove_handle(multi.get(), e);
      return cancelled();
    }
    shared.wakers.emplace(&t, [&curl, m = multi.get()] { curl.multi_wakeup(m); });
  }

  // Why the loop below gave up, when it did.
  std::optional<MtFailure> abandoned;
  // The low-speed window: opened when the head arrives, then every time it
  // has brought enough.
  std::optional<Clock::time_point> windowStart;
  std::size_t windowBytes = 0;
  for (;;) {
    int stillRunning = 0;
    if (const CURLMcode performed = curl.multi_perform(multi.get(), &stillRunning); performed != CURLM_OK) {
      abandoned = networkFailure(curl.multi_strerror(performed));
      break;
    }
    if (stillRunning == 0) break;
    {
      std::lock_guard lock(shared.mutex);
      if (shared.stopping) {
        abandoned = cancelled();
        break;
      }
    }
    const auto now = Clock::now();
    auto next = overallDeadline;
    if (!t.headDone) {
      next = std::min(next, headDeadline);
    } else {
      if (!windowStart) {
        windowStart = now;
        windowBytes = t.body.size();
      } else if (now - *windowStart >= limits.lowSpeedTime) {
        if (t.body.size() - windowBytes < limits.lowSpeedBytes) {
          abandoned = failure(MtFailureCode::TimeOut, "time-out: the answer stalled (fewer than " +
                                                          std::to_string(limits.lowSpeedBytes) + " bytes in " +
                                                          std::to_string(limits.lowSpeedTime.count()) + " ms)");
          break;
        }
        windowStart = now;
        windowBytes = t.body.size();
      }
      next = std::min(next, *windowStart + limits.lowSpeedTime);
    }
    if (now >= next) {
      // Past the low-speed window's end the check above has already run, so
      // this is the head deadline or the overall one.
      abandoned = timeOutAfter(t.headDone ? limits.headTimeout + limits.bodyTimeout : limits.headTimeout);
      break;
    }
    // Shutdown wakes the poll directly.
    const auto wait =
        std::min(std::chrono::duration_cast<std::chrono::milliseconds>(next - now) + std::chrono::milliseconds(1),
                 std::chrono::milliseconds(1000));
    if (const CURLMcode polled = curl.multi_poll(multi.get(), nullptr, 0, static_cast<int>(wait.count()), nullptr);
        polled != CURLM_OK) {
      abandoned = networkFailure(curl.multi_strerror(polled));
      break;
    }
  }

  {
    std::lock_guard lock(shared.mutex);
    shared.wakers.erase(&t);
  }

  CURLcode code = CURLE_OK;
  bool finished = false;
  if (!abandoned) {
    int queued = 0;
    while (CURLMsg* msg = curl.multi_info_read(multi.get(), &queued)) {
      if (msg->msg == CURLMSG_DONE && msg->easy_handle == e) {
        code = msg->data.result;
        finished = true;
      }
    }
  }
  curl.multi_remove_handle(multi.get(), e);

  if (abandoned) return std::move(*abandoned);
  // A head that arrived in time settles the status, even when the transfer
  // was stopped afterwards for a non-success answer.
  if (t.headDone && !isSuccess(t.status)) return HttpAnswer{t.status, {}};
  if (t.bodyTooLarge) {
    return failure(MtFailureCode::AnswerTooLarge,
                   "answer too large (over " + std::to_string(kMtMaxBodyBytes) + " bytes)");
  }
  if (!finished) return networkFailure("the transfer ended without a result");
  if (code == CURLE_OPERATION_TIMEDOUT) {
    return timeOutAfter(t.headDone ? limits.headTimeout + limits.bodyTimeout : limits.headTimeout);
  }
  if (code != CURLE_OK) return networkFailure(curl.easy_strerror(code));
  if (!t.headDone) return networkFailure("no response head");
  return HttpAnswer{t.status, std::move(t.body)};
}

void prepareTransport() noexcept {
  try {
    curlLibrary();
  } catch (...) {
    // The first request reports it.
  }
}

}  // namespace parlavista::detail

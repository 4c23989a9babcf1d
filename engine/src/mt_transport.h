// The HTTP transport under the machine-translation client: one GET with the
// client's deadlines, and a way to stop the transfers in progress when the
// client shuts down. libcurl on Linux and other POSIX systems
// (mt_transport_curl.cpp), WinHTTP on Windows (mt_transport_winhttp.cpp).
#pragma once

#include "parlavista/mt_client.h"

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>

namespace parlavista {

// State shared by a client and its worker threads. Worker threads keep it
// alive, so a thread finishing after the client is gone touches valid memory.
struct MtClient::Shared {
  std::mutex mutex;
  std::condition_variable idle;
  std::size_t running = 0;
  bool stopping = false;
  // The transfers in progress, each with what wakes it up on shutdown
  // (called with `mutex` held). A transfer adds itself unless `stopping`.
  std::unordered_map<const void*, std::function<void()>> wakers;
  // Where new requests go (the options' endpoint until setEndpoint).
  std::string endpoint;
};

namespace detail {

// An HTTP answer.
struct HttpAnswer {
  long status = 0;
  std::string body;  // only for a success status
};

// An HTTP answer, or why there is none.
using FetchOutcome = std::variant<HttpAnswer, MtFailure>;

inline bool isSuccess(long status) { return status >= 200 && status <= 299; }

inline MtFailure failure(MtFailureCode code, std::string message) { return MtFailure{code, 0, std::move(message)}; }

inline MtFailure timeOutAfter(std::chrono::milliseconds limit) {
  return failure(MtFailureCode::TimeOut, "time-out after " + std::to_string(limit.count()) + " ms");
}

// The transport's own description of an error: a fixed text per code, which
// never holds the address nor the text sent.
inline MtFailure networkFailure(std::string_view what) {
  return failure(MtFailureCode::Network, "network: " + std::string(what));
}

inline MtFailure cancelled() { return failure(MtFailureCode::Cancelled, "cancelled: the client is shutting down"); }

// Sends one GET and waits for its answer, never longer than the deadlines of
// `limits`: the response head within `headTimeout`, the whole answer within
// `headTimeout` + `bodyTimeout`, and after the head at least `lowSpeedBytes`
// of body in every `lowSpeedTime` until the end. Gives the failure on a
// network error, when a deadline passes, on shutdown and for a success body
// that cannot be read in full (or is too large). For a non-success status the
// answer carries the status only.
FetchOutcome fetch(MtClient::Shared& shared, const std::string& url, const MtClientOptions& limits);

// Loads and initialises what the transport needs ahead of the first request;
// nothing where that is part of the system. Never throws: a failure is
// reported by the first request.
void prepareTransport() noexcept;

}  // namespace detail
}  // namespace parlavista

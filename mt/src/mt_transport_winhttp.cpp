// The machine-translation transport on WinHTTP (Windows), the system's own
// HTTP client, used asynchronously: WinHTTP's callbacks only record what has
// completed, and the requesting thread drives the exchange step by step,
// waiting for each step no longer than the exchange's deadlines allow and
// waking at once when the client shuts down.
#include "mt_transport.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace parlavista::detail {

namespace {

// What the callbacks and the requesting thread share. The callbacks hold it
// until WinHTTP says the request handle is gone, since a step cut short can
// still complete (into `buffer`) after the requesting thread has given up.
struct Exchange {
  enum class Step { None, Sent, HeadIn, DataAvailable, Read, Error };
  std::mutex mutex;
  std::condition_variable changed;
  Step step = Step::None;  // the completion not yet taken
  DWORD size = 0;          // bytes available, or bytes read
  DWORD error = 0;         // for Step::Error
  bool woken = false;      // the client is shutting down
  std::vector<char> buffer;
};

using ExchangeRef = std::shared_ptr<Exchange>;

void CALLBACK onStatus(HINTERNET, DWORD_PTR context, DWORD status, LPVOID info, DWORD infoLength) {
  auto* holder = reinterpret_cast<ExchangeRef*>(context);
  if (holder == nullptr) return;
  if (status == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) {
    delete holder;  // the last callback of the request
    return;
  }
  Exchange& x = **holder;
  std::lock_guard lock(x.mutex);
  switch (status) {
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE: x.step = Exchange::Step::Sent; break;
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE: x.step = Exchange::Step::HeadIn; break;
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
      x.size = *static_cast<const DWORD*>(info);
      x.step = Exchange::Step::DataAvailable;
      break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
      x.size = infoLength;
      x.step = Exchange::Step::Read;
      break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR:
      x.error = static_cast<const WINHTTP_ASYNC_RESULT*>(info)->dwError;
      x.step = Exchange::Step::Error;
      break;
    default: return;
  }
  x.changed.notify_all();
}

// WinHTTP's errors in the words libcurl gives the same errors on Linux, so
// that a failure reads the same on both.
std::string describe(DWORD error) {
  switch (error) {
    case ERROR_WINHTTP_CANNOT_CONNECT: return "Couldn't connect to server";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED: return "Couldn't resolve host name";
    case ERROR_WINHTTP_CONNECTION_ERROR: return "Failure when receiving data from the peer";
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE: return "Weird server reply";
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED: return "SSL peer certificate or SSH remote key was not OK";
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME: return "Unsupported protocol";
    case ERROR_WINHTTP_INVALID_URL: return "URL using bad/illegal format or missing URL";
    case ERROR_NOT_ENOUGH_MEMORY: return "Out of memory";
    default: return "WinHTTP error " + std::to_string(error);
  }
}

std::wstring widen(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

struct HandleCloser {
  void operator()(void* handle) const { WinHttpCloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

}  // namespace

FetchOutcome httpGet(TransferStop& stop, const std::string& url, const MtClientOptions& limits) {
  ExchangeDeadlines deadlines(limits);
  const std::wstring wideUrl = widen(url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (wideUrl.empty() || !WinHttpCrackUrl(wideUrl.c_str(), static_cast<DWORD>(wideUrl.size()), 0, &parts))
    return networkFailure(describe(ERROR_WINHTTP_INVALID_URL));
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS)
    return networkFailure(describe(ERROR_WINHTTP_UNRECOGNIZED_SCHEME));
  const std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring target(parts.lpszUrlPath, parts.dwUrlPathLength);
  target.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (target.empty()) target = L"/";

  // No user agent, as libcurl sends none.
  Handle session(WinHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS,
                             WINHTTP_FLAG_ASYNC));
  if (!session) return networkFailure(describe(GetLastError()));
  Handle connection(WinHttpConnect(session.get(), host.c_str(), parts.nPort, 0));
  if (!connection) return networkFailure(describe(GetLastError()));
  // The target is already percent-encoded: sent as it is.
  const DWORD requestFlags = (parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0) |
                             WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY;
  Handle request(WinHttpOpenRequest(connection.get(), L"GET", target.c_str(), nullptr, WINHTTP_NO_REFERER,
                                    WINHTTP_DEFAULT_ACCEPT_TYPES, requestFlags));
  if (!request) return networkFailure(describe(GetLastError()));
  // Redirects are not followed and no cookie is kept or sent.
  DWORD disabled = WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_COOKIES;
  WinHttpSetOption(request.get(), WINHTTP_OPTION_DISABLE_FEATURE, &disabled, sizeof disabled);
  // Backstops for the deadlines the waits below keep.
  const int head = static_cast<int>(limits.headTimeout.count());
  WinHttpSetTimeouts(request.get(), head, head, head,
                     static_cast<int>((limits.headTimeout + limits.bodyTimeout).count()) + 50);

  const ExchangeRef x = std::make_shared<Exchange>();
  auto* holder = new ExchangeRef(x);
  DWORD_PTR context = reinterpret_cast<DWORD_PTR>(holder);
  if (!WinHttpSetOption(request.get(), WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context) ||
      WinHttpSetStatusCallback(request.get(), &onStatus,
                               WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES,
                               0) == WINHTTP_INVALID_STATUS_CALLBACK) {
    const DWORD error = GetLastError();
    // No callback will come to release it.
    WinHttpSetOption(request.get(), WINHTTP_OPTION_CONTEXT_VALUE, nullptr, 0);
    delete holder;
    return networkFailure(describe(error));
  }
  // From here on, closing the request releases `holder`.

  if (!stop.enter(x.get(), [x] {
        std::lock_guard lock(x->mutex);
        x->woken = true;
        x->changed.notify_all();
      }))
    return cancelledFailure();

  bool headDone = false;
  long status = 0;
  std::string body;
  // Body bytes received: those read, and those WinHTTP holds ready to be read
  // (wine's WinHTTP can hold back a step's completion until more arrives).
  std::size_t received = 0;

  // Waits for the step in flight: its completion, or the failure that ends
  // the exchange first.
  struct Completion {
    Exchange::Step step;
    DWORD size;
  };
  const auto await = [&]() -> std::variant<Completion, MtFailure> {
    std::unique_lock lock(x->mutex);
    for (;;) {
      if (x->woken) return cancelledFailure();
      // Checked before every step, since steps often complete at once.
      if (auto passed = deadlines.check(headDone, received)) return std::move(*passed);
      if (x->step != Exchange::Step::None) {
        const Completion done{x->step, x->size};
        x->step = Exchange::Step::None;
        if (done.step == Exchange::Step::Error) {
          if (x->error == ERROR_WINHTTP_TIMEOUT) return deadlines.timedOut(headDone);
          return networkFailure(describe(x->error));
        }
        return done;
      }
      x->changed.wait_for(lock, deadlines.wait());
    }
  };
  // Runs one step: a call that completes later, then its completion.
  const auto run = [&](BOOL started) -> std::variant<Completion, MtFailure> {
    if (!started) return networkFailure(describe(GetLastError()));
    return await();
  };

  const auto exchange = [&]() -> FetchOutcome {
    auto sent = run(
        WinHttpSendRequest(request.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, context));
    if (auto* failed = std::get_if<MtFailure>(&sent)) return std::move(*failed);
    auto responded = run(WinHttpReceiveResponse(request.get(), nullptr));
    if (auto* failed = std::get_if<MtFailure>(&responded)) return std::move(*failed);
    // Interim (1xx) heads are taken by WinHTTP itself: this is the final one.
    DWORD code = 0;
    DWORD codeSize = sizeof code;
    if (!WinHttpQueryHeaders(request.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &code, &codeSize, WINHTTP_NO_HEADER_INDEX))
      return networkFailure("no response head");
    status = static_cast<long>(code);
    headDone = true;
    // The body of a non-success answer is never read.
    if (!isSuccessStatus(status)) return HttpAnswer{status, {}};
    for (;;) {
      auto available = run(WinHttpQueryDataAvailable(request.get(), nullptr));
      if (auto* failed = std::get_if<MtFailure>(&available)) return std::move(*failed);
      const DWORD announced = std::get<Completion>(available).size;
      if (announced == 0) return HttpAnswer{status, std::move(body)};
      received = body.size() + announced;
      // One byte over the bound is enough to know the answer is too large.
      const std::size_t want = std::min<std::size_t>(announced, kMtMaxBodyBytes - body.size() + 1);
      {
        std::lock_guard lock(x->mutex);
        x->buffer.resize(want);
      }
      auto read = run(WinHttpReadData(request.get(), x->buffer.data(), static_cast<DWORD>(want), nullptr));
      if (auto* failed = std::get_if<MtFailure>(&read)) return std::move(*failed);
      const DWORD got = std::get<Completion>(read).size;
      if (got == 0) return HttpAnswer{status, std::move(body)};
      body.append(x->buffer.data(), got);
      received = std::max(received, body.size());
      if (body.size() > kMtMaxBodyBytes) return answerTooLarge();
    }
  };
  FetchOutcome outcome = exchange();
  stop.leave(x.get());
  // Closing the request cancels a step still in flight.
  request.reset();
  return outcome;
}

void prepareHttpTransport() noexcept {
  // WinHTTP is part of the system and loaded with the program.
}

}  // namespace parlavista::detail

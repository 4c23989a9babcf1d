#include "parlavista/mt_client.h"

#include "parlavista/engine_error.h"
#include "parlavista/text.h"

#include "curl_library.h"

#include <simdjson.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <utility>

namespace parlavista {

std::string mtEndpointFromEnvironment() {
  const char* value = std::getenv(kMtEndpointEnvVar);
  if (value != nullptr && *value != '\0') return value;
  return std::string(kDefaultMtEndpoint);
}

std::string encodeUriComponent(std::string_view utf8) {
  if (!isValidUtf8(utf8)) {
    throw EngineError(EngineErrorCode::MalformedText, "text to translate is not well-formed UTF-8");
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(utf8.size() * 3);
  for (unsigned char c : utf8) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_' || c == '.' || c == '!' || c == '~' || c == '*' || c == '\'' || c == '(' || c == ')';
    if (unreserved) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

std::string mtRequestTarget(std::string_view text, std::string_view source, std::string_view target) {
  std::string encoded = encodeUriComponent(text);
  std::string out;
  out.reserve(kMtPath.size() + 40 + encoded.size());
  out.append(kMtPath)
      .append("?client=gtx&sl=")
      .append(source)
      .append("&tl=")
      .append(target)
      .append("&dt=t&q=")
      .append(encoded);
  return out;
}

std::string_view mtFailureCodeName(MtFailureCode code) {
  switch (code) {
    case MtFailureCode::TimeOut: return "time-out";
    case MtFailureCode::Network: return "network";
    case MtFailureCode::Status: return "status";
    case MtFailureCode::UnreadableAnswer: return "unreadable-answer";
    case MtFailureCode::AnswerTooLarge: return "answer-too-large";
    case MtFailureCode::Cancelled: return "cancelled";
    case MtFailureCode::MalformedText: return "malformed-text";
  }
  return "unknown";
}

// State shared by a client and its worker threads. Worker threads keep it
// alive, so a thread finishing after the client is gone touches valid memory.
struct MtClient::Shared {
  std::mutex mutex;
  std::condition_variable idle;
  std::size_t running = 0;
  bool stopping = false;
  // Multi handles of the transfers in progress, woken up on shutdown.
  std::unordered_set<CURLM*> transfers;
  // Where new requests go (the options' endpoint until setEndpoint).
  std::string endpoint;
};

namespace {

// One HTTP exchange in progress.
struct Transfer {
  const detail::CurlLibrary* curl = nullptr;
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

struct HttpAnswer {
  long status = 0;
  std::string body;  // only for a success status
};

bool isSuccess(long status) { return status >= 200 && status <= 299; }

MtFailure failure(MtFailureCode code, std::string message) { return MtFailure{code, 0, std::move(message)}; }

MtFailure timeOutAfter(std::chrono::milliseconds limit) {
  return failure(MtFailureCode::TimeOut, "time-out after " + std::to_string(limit.count()) + " ms");
}

// libcurl's own description of an error: a fixed text per code, which never
// holds the address nor the text sent.
MtFailure networkFailure(std::string_view what) {
  return failure(MtFailureCode::Network, "network: " + std::string(what));
}

MtFailure statusFailure(long status) {
  return MtFailure{MtFailureCode::Status, status, "status " + std::to_string(status)};
}

MtFailure unreadableAnswer() { return failure(MtFailureCode::UnreadableAnswer, "unreadable answer"); }

MtFailure cancelled() { return failure(MtFailureCode::Cancelled, "cancelled: the client is shutting down"); }

// An HTTP answer, or why there is none.
using FetchOutcome = std::variant<HttpAnswer, MtFailure>;

// Sends one GET and waits for its answer, never longer than the deadlines of
// `limits`: the response head within `headTimeout`, the whole answer within
// `headTimeout` + `bodyTimeout`, and after the head at least `lowSpeedBytes`
// of body in every `lowSpeedTime` until the end. Gives the failure on a
// network error, when a deadline passes, on shutdown and for a success body
// that cannot be read in full (or is too large). For a non-success status the
// answer carries the status only.
FetchOutcome fetch(MtClient::Shared& shared, const std::string& url, const MtClientOptions& limits) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const auto headDeadline = start + limits.headTimeout;
  const auto overallDeadline = headDeadline + limits.bodyTimeout;
  Transfer t;

  const detail::CurlLibrary* loaded = nullptr;
  try {
    loaded = &detail::curlLibrary();
  } catch (const EngineError& e) {
    return networkFailure(e.what());
  }
  const detail::CurlLibrary& curl = *loaded;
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
    shared.transfers.insert(multi.get());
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
    shared.transfers.erase(multi.get());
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

std::string endpointBase(std::string endpoint) {
  while (!endpoint.empty() && endpoint.back() == '/') endpoint.pop_back();
  return endpoint;
}

MtOutcome translate(MtClient::Shared& shared, const std::string& base, const MtClientOptions& limits,
                    const std::string& firstTarget, const std::string& text, SourceLanguage source,
                    LanguageCode target) {
  FetchOutcome first = fetch(shared, base + firstTarget, limits);
  if (auto* failed = std::get_if<MtFailure>(&first)) return std::move(*failed);
  const HttpAnswer& firstHttp = std::get<HttpAnswer>(first);
  if (!isSuccess(firstHttp.status)) return statusFailure(firstHttp.status);
  auto firstAnswer = parseMtAnswer(firstHttp.body);
  if (!firstAnswer) return unreadableAnswer();

  std::string_view targetName = languageName(target);
  if (source.isAuto() && firstAnswer->detected == targetName) {
    // The text is already in the target language: translate it into the
    // other language of the pair instead.
    LanguageCode redirected = target == LanguageCode::fr ? LanguageCode::en : LanguageCode::fr;
    std::string secondTarget = mtRequestTarget(text, *firstAnswer->detected, languageName(redirected));
    FetchOutcome second = fetch(shared, base + secondTarget, limits);
    if (auto* failed = std::get_if<MtFailure>(&second)) return std::move(*failed);
    const HttpAnswer& secondHttp = std::get<HttpAnswer>(second);
    if (!isSuccess(secondHttp.status)) return MtResult{std::move(firstAnswer->text), target};
    auto secondAnswer = parseMtAnswer(secondHttp.body);
    if (!secondAnswer) return unreadableAnswer();
    return MtResult{std::move(secondAnswer->text), redirected};
  }
  return MtResult{std::move(firstAnswer->text), target};
}

}  // namespace

std::optional<MtAnswer> parseMtAnswer(std::string_view body) {
  if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);  // byte order mark
  simdjson::dom::parser parser;
  simdjson::padded_string padded(body);
  simdjson::dom::element root;
  if (parser.parse(padded).get(root) != simdjson::SUCCESS) return std::nullopt;
  simdjson::dom::array top;
  if (root.get_array().get(top) != simdjson::SUCCESS) return std::nullopt;
  simdjson::dom::element first;
  if (top.at(0).get(first) != simdjson::SUCCESS) return std::nullopt;
  simdjson::dom::array segments;
  if (first.get_array().get(segments) != simdjson::SUCCESS) return std::nullopt;

  MtAnswer answer;
  for (simdjson::dom::element segment : segments) {
    simdjson::dom::array parts;
    if (segment.get_array().get(parts) != simdjson::SUCCESS) continue;
    simdjson::dom::element piece;
    if (parts.at(0).get(piece) != simdjson::SUCCESS) continue;  // missing piece
    std::string_view s;
    if (piece.get_string().get(s) == simdjson::SUCCESS) answer.text.append(s);
    // A null (or otherwise non-text) piece adds nothing.
  }
  simdjson::dom::element lang;
  std::string_view detected;
  if (top.at(2).get(lang) == simdjson::SUCCESS && lang.get_string().get(detected) == simdjson::SUCCESS) {
    answer.detected = std::string(detected);
  }
  return answer;
}

MtClient::MtClient(MtClientOptions options) : options_(std::move(options)), shared_(std::make_shared<Shared>()) {
  shared_->endpoint = options_.endpoint;
}

std::string MtClient::endpoint() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->endpoint;
}

void MtClient::setEndpoint(std::string endpoint) {
  if (auto problem = mtEndpointProblem(endpoint)) throw EngineError(EngineErrorCode::BadEndpoint, *problem);
  std::lock_guard lock(shared_->mutex);
  shared_->endpoint = std::move(endpoint);
}

std::optional<std::string> mtEndpointProblem(std::string_view endpoint) {
  std::string_view rest = endpoint;
  const auto startsWithNoCase = [&rest](std::string_view prefix) {
    if (rest.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(rest[i])) != prefix[i]) return false;
    return true;
  };
  if (startsWithNoCase("https://")) rest.remove_prefix(8);
  else if (startsWithNoCase("http://")) rest.remove_prefix(7);
  else return "the address must start with http:// or https://";
  for (unsigned char c : endpoint)
    if (c <= 0x20 || c == 0x7F) return "the address must not hold spaces or control characters";
  if (endpoint.find_first_of("?#") != std::string_view::npos) return "the address must not hold a query or a fragment";
  const std::string_view authority = rest.substr(0, rest.find('/'));
  if (authority.find('@') != std::string_view::npos) return "the address must not hold a user name or password";
  std::string_view host = authority;
  if (host.starts_with('[')) {
    const auto close = host.find(']');
    if (close == std::string_view::npos) return "the address has an unclosed [ in its host";
    host = authority.substr(0, close + 1);
  } else {
    host = authority.substr(0, authority.find(':'));
  }
  if (host.empty() || host == "[]") return "the address has no host";
  const std::string_view port = authority.substr(host.size());
  if (!port.empty()) {
    const std::string_view digits = port.substr(1);
    if (port[0] != ':' || digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos || std::stoul(std::string(digits)) > 65535)
      return "the address has a bad port";
  }
  return std::nullopt;
}

MtClient::~MtClient() {
  std::unique_lock lock(shared_->mutex);
  shared_->stopping = true;
  for (CURLM* m : shared_->transfers) detail::curlLibrary().multi_wakeup(m);
  shared_->idle.wait(lock, [this] { return shared_->running == 0; });
}

namespace {

// Runs `work` on a thread of its own, counted in `shared.running` so that the
// client's destructor waits for it. Throws, with nothing left counted, when
// no thread can be started.
template <typename Work>
void runCounted(const std::shared_ptr<MtClient::Shared>& shared, Work work) {
  {
    std::lock_guard lock(shared->mutex);
    ++shared->running;
  }
  auto finish = [shared] {
    std::lock_guard lock(shared->mutex);
    --shared->running;
    shared->idle.notify_all();
  };
  try {
    std::thread([work = std::move(work), finish]() mutable {
      work();
      finish();
    }).detach();
  } catch (...) {
    finish();
    throw;
  }
}

}  // namespace

void MtClient::requestMachineTranslation(std::string text, SourceLanguage source, LanguageCode target,
                                         MtCallback done) {
  // Encoding first: text that cannot be sent is refused before anything starts.
  std::string firstTarget = mtRequestTarget(text, source.name(), languageName(target));
  runCounted(shared_, [shared = shared_, base = endpointBase(endpoint()), limits = options_,
                       firstTarget = std::move(firstTarget), text = std::move(text), source, target,
                       done = std::move(done)]() mutable {
    std::optional<MtOutcome> result;
    try {
      result = translate(*shared, base, limits, firstTarget, text, source, target);
    } catch (const std::exception& e) {
      // Only running out of memory or threads can land here.
      result = MtFailure{MtFailureCode::Network, 0, std::string("network: ") + e.what()};
    } catch (...) {
      result = MtFailure{MtFailureCode::Network, 0, "network: the request failed"};
    }
    try {
      if (done) done(std::move(*result));
    } catch (...) {
    }
  });
}

void MtClient::loadNetworkLibraryInBackground() {
  try {
    runCounted(shared_, [] {
      try {
        detail::curlLibrary();
      } catch (...) {
        // The first request reports it.
      }
    });
  } catch (...) {
    // No thread: the first request loads it.
  }
}

std::future<MtOutcome> MtClient::requestMachineTranslation(std::string text, SourceLanguage source,
                                                           LanguageCode target) {
  auto promise = std::make_shared<std::promise<MtOutcome>>();
  auto future = promise->get_future();
  requestMachineTranslation(std::move(text), source, target,
                            [promise](MtOutcome result) { promise->set_value(std::move(result)); });
  return future;
}

}  // namespace parlavista

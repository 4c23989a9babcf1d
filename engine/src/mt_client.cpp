/*
 * Gets translations from a web service over HTTP, running one worker thread per request and
 * handing the outcome to a callback or a future. A request is first encoded into a URL target on
 * the caller's thread; the worker then fetches and parses the answer, and asks a second time when
 * the text turns out to be in the target language already. The endpoint, thread count, stop flag
 * and wake-up functions sit in a Shared object behind one mutex, which workers keep alive. On
 * destruction the client raises the stop flag, wakes the transfers and waits until no worker is
 * counted.
 */
#include "parlavista/mt_client.h"

#include "parlavista/engine_error.h"
#include "parlavista/text.h"

#include "mt_transport.h"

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

// A variable that is set but empty is treated like an unset one, so both give the default.
std::string mtEndpointFromEnvironment() {
  const char* value = std::getenv(kMtEndpointEnvVar);
  if (value != nullptr && *value != '\0') return value;
  return std::string(kDefaultMtEndpoint);
}

// Works byte by byte, after the whole text has passed the UTF-8 check: "é" is the bytes C3 A9 and
// becomes %C3%A9, a space becomes %20.
std::string encodeUriComponent(std::string_view utf8) {
  if (!isValidUtf8(utf8)) {
    throw EngineError(EngineErrorCode::MalformedText, "text to translate is not well-formed UTF-8");
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Room for the worst case of three characters per byte, so the loop does not reallocate.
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
  // The fixed query pieces take 15 + 4 + 8 = 27 characters, so 40 leaves 13 for the two language
  // names.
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
  // Reached by a value outside the enumeration; the switch has no default, which lets compilers
  // warn about a code added later.
  return "unknown";
}

namespace {

using detail::FetchOutcome;
using detail::HttpAnswer;
using detail::isSuccess;

MtFailure statusFailure(long status) {
  return MtFailure{MtFailureCode::Status, status, "status " + std::to_string(status)};
}

MtFailure unreadableAnswer() { return detail::failure(MtFailureCode::UnreadableAnswer, "unreadable answer"); }

std::string endpointBase(std::string endpoint) {
  while (!endpoint.empty() && endpoint.back() == '/') endpoint.pop_back();
  return endpoint;
}

// Runs on the worker thread and makes one or two fetches. The language in the result tells the
// caller which way the text was translated, since it can differ from the one asked for.
MtOutcome translate(MtClient::Shared& shared, const std::string& base, const MtClientOptions& limits,
                    const std::string& firstTarget, const std::string& text, SourceLanguage source,
                    LanguageCode target) {
  FetchOutcome first = detail::fetch(shared, base + firstTarget, limits);
  if (auto* failed = std::get_if<MtFailure>(&first)) return std::move(*failed);
  const HttpAnswer& firstHttp = std::get<HttpAnswer>(first);
  if (!isSuccess(firstHttp.status)) return statusFailure(firstHttp.status);
  auto firstAnswer = parseMtAnswer(firstHttp.body);
  if (!firstAnswer) return unreadableAnswer();

  std::string_view targetName = languageName(target);
  // When the answer names no language, `detected` is empty, the comparison is false and the first
  // translation stands.
  if (source.isAuto() && firstAnswer->detected == targetName) {
    // The text is already in the target language: translate it into the
    // other language of the pair instead.
    LanguageCode redirected = target == LanguageCode::fr ? LanguageCode::en : LanguageCode::fr;
    // The detected language goes out as an explicit source, so the service does not detect it
    // again.
    std::string secondTarget = mtRequestTarget(text, *firstAnswer->detected, languageName(redirected));
    FetchOutcome second = detail::fetch(shared, base + secondTarget, limits);
    if (auto* failed = std::get_if<MtFailure>(&second)) return std::move(*failed);
    const HttpAnswer& secondHttp = std::get<HttpAnswer>(second);
    // A bad status here falls back to the first translation, labelled with the original target. A
    // failed fetch or an unreadable second answer is reported as a failure instead.
    if (!isSuccess(secondHttp.status)) return MtResult{std::move(firstAnswer->text), target};
    auto secondAnswer = parseMtAnswer(secondHttp.body);
    if (!secondAnswer) return unreadableAnswer();
    return MtResult{std::move(secondAnswer->text), redirected};
  }
  return MtResult{std::move(firstAnswer->text), target};
}

}  // namespace

// Reads element 0 as a list of segments and element 2 as the detected language. [[["Bonjour
// ","x"],["monde","y"]],null,"en"] gives the text "Bonjour monde" and the language "en". An empty
// segment list gives an empty text, not a failure.
std::optional<MtAnswer> parseMtAnswer(std::string_view body) {
  if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);  // byte order mark
  simdjson::dom::parser parser;
  // simdjson reads a little past the end of its input, so the body is copied into a padded buffer.
  // The strings it hands out belong to the parser and are copied before returning.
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
  // A missing or non-text language leaves `detected` unset and does not spoil the translation.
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
  // Checked before locking, so a refused address leaves the current endpoint in place.
  if (auto problem = mtEndpointProblem(endpoint)) throw EngineError(EngineErrorCode::BadEndpoint, *problem);
  std::lock_guard lock(shared_->mutex);
  shared_->endpoint = std::move(endpoint);
}

// Returns the reason for refusing the address, or nothing when it is acceptable.
std::optional<std::string> mtEndpointProblem(std::string_view endpoint) {
  std::string_view rest = endpoint;
  const auto startsWithNoCase = [&rest](std::string_view prefix) {
    if (rest.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(rest[i])) != prefix[i]) return false;
    return true;
  };
  // `rest` loses its scheme here, so the authority below begins at its first character.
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
    // Keeps the brackets in the host, so the port is what follows host.size() characters in both
    // branches: "[::1]:8080" splits into "[::1]" and ":8080".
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

// Must not run inside a request's callback: that thread is still counted in `running`, so the wait
// below would not end.
MtClient::~MtClient() {
  std::unique_lock lock(shared_->mutex);
  shared_->stopping = true;
  for (auto& [transfer, wake] : shared_->wakers) wake();
  // Waiting releases the mutex, which the workers need in order to unregister and count themselves
  // out.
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
    // Counted before the thread exists, so a destructor running in between already waits for it.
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
  // The worker gets copies of the endpoint, limits and texts and does not touch the client object;
  // a later setEndpoint affects later requests.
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
    // The callback runs on the worker thread. What it throws is dropped, because an exception
    // leaving a thread's function ends the program.
    try {
      if (done) done(std::move(*result));
    } catch (...) {
    }
  });
}

void MtClient::loadNetworkLibraryInBackground() {
  try {
    runCounted(shared_, [] { detail::prepareTransport(); });
  } catch (...) {
    // No thread: the first request loads it.
  }
}

std::future<MtOutcome> MtClient::requestMachineTranslation(std::string text, SourceLanguage source,
                                                           LanguageCode target) {
  // Shared ownership keeps the callback copyable, which a promise held by value would prevent.
  // Malformed text throws from this call and does not reach the future.
  auto promise = std::make_shared<std::promise<MtOutcome>>();
  auto future = promise->get_future();
  requestMachineTranslation(std::move(text), source, target,
                            [promise](MtOutcome result) { promise->set_value(std::move(result)); });
  return future;
}

}  // namespace parlavista

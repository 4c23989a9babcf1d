// Machine-translation client: the only component that talks to the public
// machine-translation web endpoint.
//
// One call sends one text with a source and a target language and gives the
// translated text together with the language that text is actually in, or,
// when anything goes wrong on the way, the reason it gave nothing (for logs;
// the page only ever sees null). Calls never block the caller: each request
// runs on its own worker thread, and requests may overlap.
#pragma once

#include "parlavista/language.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace parlavista {

// A successful answer.
struct MtResult {
  // The translated text (may be empty).
  std::string text;
  // The language `text` is in: the requested target, except after the
  // already-in-target redirect (source "auto" and detected language equal to
  // the target), where it is "en" for a French target and "fr" otherwise.
  LanguageCode effectiveTarget = LanguageCode::fr;

  bool operator==(const MtResult&) const = default;
};

// Why a request gave nothing.
enum class MtFailureCode {
  TimeOut,           // a deadline passed, or the body stalled below the low-speed limit
  Network,           // the connection or the transfer failed (refused, reset, TLS, bad scheme)
  Status,            // the endpoint answered with a non-success HTTP status
  UnreadableAnswer,  // a success answer whose body is not the endpoint's shape
  AnswerTooLarge,    // a success answer longer than kMtMaxBodyBytes
  Cancelled,         // the client shut down while the request ran
  MalformedText,     // the text is not well-formed UTF-8, so nothing was sent
};

// "time-out", "network", "status", "unreadable-answer", "answer-too-large",
// "cancelled", "malformed-text".
std::string_view mtFailureCodeName(MtFailureCode code);

// A failed request: what went wrong and a one-line description for logs, such
// as "time-out after 7500 ms", "status 503", "unreadable answer" or
// "network: Couldn't connect to server". The description never holds the text
// sent nor the endpoint address.
struct MtFailure {
  MtFailureCode code = MtFailureCode::Network;
  // The HTTP status, for code Status; else 0.
  long status = 0;
  std::string message;

  bool operator==(const MtFailure&) const = default;
};

// The outcome of a request: the result or the reason there is none. Reads like
// std::optional<MtResult> (true, `*`, `->` for a result) and converts to it,
// which is all the page sees: the result or null.
class MtOutcome {
 public:
  MtOutcome(MtResult result) : value_(std::move(result)) {}
  MtOutcome(MtFailure failure) : value_(std::move(failure)) {}

  bool ok() const { return value_.index() == 0; }
  explicit operator bool() const { return ok(); }
  // The result; only when ok().
  const MtResult& operator*() const& { return std::get<MtResult>(value_); }
  MtResult& operator*() & { return std::get<MtResult>(value_); }
  const MtResult* operator->() const { return &std::get<MtResult>(value_); }
  MtResult* operator->() { return &std::get<MtResult>(value_); }
  // The reason; only when !ok().
  const MtFailure& failure() const { return std::get<MtFailure>(value_); }

  operator std::optional<MtResult>() const& {
    if (!ok()) return std::nullopt;
    return **this;
  }
  operator std::optional<MtResult>() && {
    if (!ok()) return std::nullopt;
    return std::move(std::get<MtResult>(value_));
  }

 private:
  std::variant<MtResult, MtFailure> value_;
};

inline constexpr std::string_view kDefaultMtEndpoint = "https://translate.googleapis.com";
// The environment variable that points the client at another host (a mirror,
// a local test server).
inline constexpr const char* kMtEndpointEnvVar = "PARLAVISTA_MT_ENDPOINT";
// Time allowed for connecting and receiving the response head of a request.
inline constexpr std::chrono::milliseconds kMtHeadTimeout{4500};
// Time allowed on top of the head time-out for the whole answer: a request
// that has not ended this long after the head deadline is given up, however
// its body arrives.
inline constexpr std::chrono::milliseconds kMtBodyTimeout{3000};
// Once the head is in, a body that brings fewer than kMtLowSpeedBytes within
// any kMtLowSpeedTime is given up as stalled.
inline constexpr std::size_t kMtLowSpeedBytes = 64;
inline constexpr std::chrono::milliseconds kMtLowSpeedTime{1500};
// An answer body larger than this counts as a failure.
inline constexpr std::size_t kMtMaxBodyBytes = 2u * 1024u * 1024u;
// The endpoint's path.
inline constexpr std::string_view kMtPath = "/translate_a/single";

// The endpoint address: $PARLAVISTA_MT_ENDPOINT when set and not empty, else
// kDefaultMtEndpoint.
std::string mtEndpointFromEnvironment();

struct MtClientOptions {
  // Scheme and host (and optionally a path prefix) of the endpoint, without
  // the "/translate_a/single" path. Only http and https are accepted.
  std::string endpoint = mtEndpointFromEnvironment();
  // Deadlines of every request (the first one and the already-in-target
  // second one). The program always uses the defaults; tests shorten them.
  std::chrono::milliseconds headTimeout = kMtHeadTimeout;
  std::chrono::milliseconds bodyTimeout = kMtBodyTimeout;
  std::size_t lowSpeedBytes = kMtLowSpeedBytes;
  std::chrono::milliseconds lowSpeedTime = kMtLowSpeedTime;
};

// Percent-encodes UTF-8 text the way JavaScript's encodeURIComponent does:
// every byte is escaped ("%XX", upper-case hex) except ASCII letters, digits
// and - _ . ! ~ * ' ( ). Throws EngineError (MalformedText) when the text is
// not well-formed UTF-8.
std::string encodeUriComponent(std::string_view utf8);

// The request target sent to the endpoint:
// "/translate_a/single?client=gtx&sl=<source>&tl=<target>&dt=t&q=<text>".
// Throws EngineError (MalformedText) for text that is not well-formed UTF-8.
std::string mtRequestTarget(std::string_view text, std::string_view source, std::string_view target);

// What an answer body says: the concatenated pieces of the translation and
// the detected language (element 2, when it is a string).
struct MtAnswer {
  std::string text;
  std::optional<std::string> detected;
};
// Reads an answer body: a JSON array (optionally after a UTF-8 byte order
// mark) whose element 0 is the list of segments, each segment a list whose
// element 0 is a piece of the translation. Gives nothing for any other shape.
std::optional<MtAnswer> parseMtAnswer(std::string_view body);

// Checks an endpoint address: an absolute http or https address with a host,
// optionally a port and a path prefix, and no credentials, query or fragment
// (the request's path and query are appended to it). Gives the reason it is
// refused, or nothing when it is usable.
std::optional<std::string> mtEndpointProblem(std::string_view endpoint);

using MtCallback = std::function<void(MtOutcome)>;

class MtClient {
 public:
  // The network library is loaded with the first request; a request made
  // when it cannot be loaded fails with a Network failure.
  explicit MtClient(MtClientOptions options = {});
  // Starts loading the network library on a thread of its own, for a caller
  // that knows a request is coming: the first request then waits for
  // whatever of the loading is left, not for all of it.
  void loadNetworkLibraryInBackground();
  // Aborts the requests still running (their callers get a Cancelled
  // failure) and waits for their worker threads to end.
  ~MtClient();
  MtClient(const MtClient&) = delete;
  MtClient& operator=(const MtClient&) = delete;

  // Starts a request on a worker thread and returns at once. The future gives
  // the result, or the failure for anything that goes wrong after the text
  // was accepted (network error, a deadline passed, non-success status,
  // unreadable or too large answer, shutdown). `text` is sent unchanged (not
  // trimmed). Throws EngineError (MalformedText), before anything is sent,
  // when `text` is not well-formed UTF-8.
  std::future<MtOutcome> requestMachineTranslation(std::string text, SourceLanguage source, LanguageCode target);

  // The same with a completion callback, called exactly once on the worker
  // thread. Exceptions thrown by the callback are dropped.
  void requestMachineTranslation(std::string text, SourceLanguage source, LanguageCode target, MtCallback done);

  const MtClientOptions& options() const { return options_; }

  // The endpoint requests go to; requests already running keep theirs.
  std::string endpoint() const;
  // Sends later requests to another endpoint. Throws EngineError
  // (BadEndpoint) when mtEndpointProblem refuses it.
  void setEndpoint(std::string endpoint);

  struct Shared;

 private:
  MtClientOptions options_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace parlavista

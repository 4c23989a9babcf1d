// Machine-translation client: the only component that talks to the public
// machine-translation web endpoint.
//
// One call sends one text with a source and a target language and gives the
// translated text together with the language that text is actually in, or
// nothing when anything goes wrong on the way. Calls never block the caller:
// each request runs on its own worker thread, and requests may overlap.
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
// and - _ . ! ~ * ' ( ). Throws std::invalid_argument when the text is not
// well-formed UTF-8.
std::string encodeUriComponent(std::string_view utf8);

// The request target sent to the endpoint:
// "/translate_a/single?client=gtx&sl=<source>&tl=<target>&dt=t&q=<text>".
// Throws std::invalid_argument for text that is not well-formed UTF-8.
std::string mtRequestTarget(std::string_view text, std::string_view source,
                            std::string_view target);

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

// True for the source settings the client accepts: "auto", "fr", "en", "es", "pt".
bool isMtSource(std::string_view source);

using MtCallback = std::function<void(std::optional<MtResult>)>;

class MtClient {
 public:
  explicit MtClient(MtClientOptions options = {});
  // Aborts the requests still running (their callers get nothing) and waits
  // for their worker threads to end.
  ~MtClient();
  MtClient(const MtClient&) = delete;
  MtClient& operator=(const MtClient&) = delete;

  // Starts a request on a worker thread and returns at once. The future gives
  // the result, or std::nullopt for any failure after the text was accepted
  // (network error, a deadline passed, non-success status, malformed answer).
  // `text` is sent unchanged (not trimmed). `source` is "auto" or a language
  // code. Throws std::invalid_argument, before anything is sent, when `text`
  // is not well-formed UTF-8 or `source` is not a source setting.
  std::future<std::optional<MtResult>> requestMachineTranslation(std::string text,
                                                                 std::string_view source,
                                                                 LanguageCode target);

  // The same with a completion callback, called exactly once on the worker
  // thread. Exceptions thrown by the callback are dropped.
  void requestMachineTranslation(std::string text, std::string_view source, LanguageCode target,
                                 MtCallback done);

  const MtClientOptions& options() const { return options_; }

  struct Shared;

 private:
  MtClientOptions options_;
  std::shared_ptr<Shared> shared_;
};

}  // namespace parlavista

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
// Time allowed for connecting and receiving the response head of the first
// request. Reading the body is not bounded by it.
inline constexpr std::chrono::milliseconds kMtHeadTimeout{4500};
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
  // Head time-out of the first request. The program always uses
  // kMtHeadTimeout; tests shorten it.
  std::chrono::milliseconds headTimeout = kMtHeadTimeout;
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
  // (network error, head time-out, non-success status, malformed answer).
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

/*
 * Serves the packed page and turns POST requests under /api/ into calls on the supplied Dispatch.
 * The constructor installs the request checks, the routes and the error bodies; bind() must then
 * fix the port before run() starts accepting. A call's answer may come from another thread, so the
 * request's thread waits in answerCall for either that answer or stop(). Failures leave as a JSON
 * object with an "error" member.
 */
#include "loopback_server.h"

#include "request_checks.h"

#include <httplib.h>
#include <simdjson.h>

#include "parlavista/json.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace parlavista::serve {

namespace {

constexpr const char* kJson = "application/json";

// appendJsonString writes the quotes and escapes, so a message that quotes request text still
// gives valid JSON.
std::string errorJson(std::string_view message) {
  std::string out = "{\"error\":";
  appendJsonString(out, message);
  return out + "}";
}

// An absent header gives nullopt and a present but empty one gives an empty view; checkRequest
// treats the two differently for Origin.
std::optional<std::string_view> header(const httplib::Request& request, const char* name) {
  if (!request.has_header(name)) return std::nullopt;
  // The string lives in the request's header map for the request's lifetime.
  const auto found = request.headers.find(name);
  return std::string_view(found->second);
}

// One call's answer, waited for by the request's thread.
struct PendingAnswer {
  // Guards answer, which stays empty until the call settles.
  std::mutex mutex;
  std::condition_variable settled;
  std::optional<std::pair<bool, std::string>> answer;
};

}  // namespace

struct LoopbackServer::Impl {
  Impl(const host::PackedAssetTable& assets, Dispatch dispatch, std::string token)
      : assets(assets), dispatch(std::move(dispatch)), token(std::move(token)) {}

  // Held by reference: the asset table must outlive the server.
  const host::PackedAssetTable& assets;
  Dispatch dispatch;
  std::string token;
  httplib::Server server;
  // Zero until bind() succeeds. The request checks read it on each request, so they compare
  // against the port really bound.
  int port = 0;

  std::mutex stopMutex;
  std::condition_variable stopping;
  bool stopped = false;

  void answerCall(const httplib::Request& request, httplib::Response& response);
  void answerAsset(const httplib::Request& request, httplib::Response& response);
};

// The handlers capture the Impl by reference, which holds because it lives on the heap at a fixed
// address for as long as the server inside it.
LoopbackServer::LoopbackServer(const host::PackedAssetTable& assets, Dispatch dispatch, std::string token)
    : impl_(std::make_unique<Impl>(assets, std::move(dispatch), std::move(token))) {
  Impl& impl = *impl_;
  impl.server.set_payload_max_length(kMaxRequestBody);
  // Runs before routing, so a refusal covers page assets as well as calls; Unhandled lets the
  // request go on to its route.
  impl.server.set_pre_routing_handler([&impl](const httplib::Request& request, httplib::Response& response) {
    const auto refusal =
        checkRequest({request.path, header(request, "Host"), header(request, "Origin"), header(request, kTokenHeader)},
                     impl.port, impl.token);
    if (!refusal) return httplib::Server::HandlerResponse::Unhandled;
    response.status = refusal->status;
    response.set_content(errorJson(refusal->message), kJson);
    return httplib::Server::HandlerResponse::Handled;
  });
  impl.server.Post(
      R"(/api/(engine|host)/([A-Za-z][A-Za-z0-9]*))",
      [&impl](const httplib::Request& request, httplib::Response& response) { impl.answerCall(request, response); });
  impl.server.Get(".*", [&impl](const httplib::Request& request, httplib::Response& response) {
    impl.answerAsset(request, response);
  });
  // The library also calls this for error statuses set by the handlers here, so a body already
  // written must be kept.
  impl.server.set_error_handler([](const httplib::Request&, httplib::Response& response) {
    if (!response.body.empty()) return;
    const char* reason = response.status == 413   ? "the request body is too large"
                         : response.status == 404 ? "no such address"
                                                  : "the request was refused";
    response.set_content(errorJson(reason), kJson);
  });
}

LoopbackServer::~LoopbackServer() = default;

// Both ways of binding report failure as a value of zero or less, so one test covers them.
int LoopbackServer::bind(int port) {
  const int bound = port == 0 ? impl_->server.bind_to_any_port("127.0.0.1")
                              : (impl_->server.bind_to_port("127.0.0.1", port) ? port : -1);
  if (bound <= 0) throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));
  impl_->port = bound;
  return bound;
}

std::string LoopbackServer::pageUrl() const {
  return "http://127.0.0.1:" + std::to_string(impl_->port) + "/#token=" + impl_->token;
}

void LoopbackServer::run() { impl_->server.listen_after_bind(); }

// The flag is raised before the server stops because a thread waiting in answerCall leaves only on
// an answer or on this flag. Without it, run() would wait on a call that never answers.
void LoopbackServer::stop() {
  {
    std::lock_guard lock(impl_->stopMutex);
    impl_->stopped = true;
  }
  impl_->stopping.notify_all();
  impl_->server.stop();
}

void LoopbackServer::Impl::answerCall(const httplib::Request& request, httplib::Response& response) {
  // A POST to /api/host/readSettings becomes "host.readSettings".
  const std::string method = request.matches[1].str() + "." + request.matches[2].str();
  if (request.body.size() > kMaxRequestBody) {
    response.status = 413;
    response.set_content(errorJson("the request body is too large"), kJson);
    return;
  }
  // An empty body stands for a call without parameters and passes the object check below.
  std::string params = request.body.empty() ? std::string("{}") : request.body;
  {
    // Parsing only validates here: the original text is what gets dispatched, and the parser is
    // freed before the call starts.
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    const auto error = parser.parse(params).get(root);
    if (error != simdjson::SUCCESS) {
      response.status = 400;
      response.set_content(errorJson(std::string("the request body is not JSON: ") + simdjson::error_message(error)),
                           kJson);
      return;
    }
    if (!root.is_object()) {
      response.status = 400;
      response.set_content(errorJson("the request body must be a JSON object"), kJson);
      return;
    }
  }

  // Shared with the callback, which can still run after this thread has given up on a stop; a
  // local variable would be gone by then.
  auto pending = std::make_shared<PendingAnswer>();
  dispatch(method, std::move(params), [pending](bool ok, std::string text) {
    {
      std::lock_guard lock(pending->mutex);
      // The first answer wins and later ones are dropped.
      if (pending->answer) return;
      pending->answer.emplace(ok, std::move(text));
    }
    pending->settled.notify_all();
  });
  // Waits for the answer, or for the server to stop, whichever comes first.
  std::unique_lock lock(pending->mutex);
  // Skipped when dispatch answered before returning.
  while (!pending->answer) {
    {
      std::lock_guard stopLock(stopMutex);
      if (stopped) break;
    }
    // Releases the lock so the callback can store its answer. stop() does not signal this
    // condition, so the 100 ms limit is what gets the stop flag looked at again.
    pending->settled.wait_for(lock, std::chrono::milliseconds(100));
  }
  if (!pending->answer) {
    response.status = 503;
    response.set_content(errorJson("the server is stopping"), kJson);
    return;
  }
  auto& [ok, text] = *pending->answer;
  if (ok) {
    response.set_content(std::move(text), kJson);
  } else {
    // The call was understood and refused (an unknown function, a bad
    // parameter, an engine error): the message is the desktop bridge's.
    response.status = text.starts_with("unknown method") ? 404 : 422;
    response.set_content(errorJson(text), kJson);
  }
}

void LoopbackServer::Impl::answerAsset(const httplib::Request& request, httplib::Response& response) {
  const auto key = host::resolveAsset(assets, request.path);
  const host::PackedAsset* asset = key ? assets.find(*key) : nullptr;
  if (!asset) {
    response.status = 404;
    response.set_content(errorJson("no such address"), kJson);
    return;
  }
  // The key is set here, since a null key left no asset and returned above.
  const std::string_view type = host::contentTypeFor(*key);
  response.set_header("X-Content-Type-Options", "nosniff");
  // The browser may store the file but must ask again before reusing it.
  response.set_header("Cache-Control", "no-cache");
  // Decompression writes into this buffer, so it is sized to the unpacked length beforehand.
  std::string body(asset->size, '\0');
  if (!host::decompressBrotli(asset->packed, body.data(), body.size())) {
    response.status = 500;
    response.set_content(errorJson("corrupt packed asset"), kJson);
    return;
  }
  response.set_content(std::move(body), std::string(type));
}

}  // namespace parlavista::serve

// The loopback HTTP server of `parlavista-cli serve`: the packed page on GET,
// and the page's calls on POST /api/engine/<function> and /api/host/<method>,
// whose body is the call's parameters (a JSON object) and whose answer is the
// call's result as JSON (200) or {"error": message}. Listens on 127.0.0.1
// only; every request goes through checkRequest first.
#pragma once

#include "packed_assets.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace parlavista::serve {

// Runs one call: `method` is "engine.<function>" or "host.<method>",
// `paramsJson` a JSON object. `answer` gets (true, result JSON) or (false,
// error message) once, from any thread.
using Answer = std::function<void(bool ok, std::string text)>;
using Dispatch = std::function<void(std::string method, std::string paramsJson, Answer answer)>;

class LoopbackServer {
 public:
  LoopbackServer(const host::PackedAssetTable& assets, Dispatch dispatch, std::string token);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Binds 127.0.0.1:`port`, or a free port when `port` is 0; returns the
  // port. Throws std::runtime_error when the port cannot be had.
  int bind(int port);
  // "http://127.0.0.1:<port>/#token=<token>": the address to open. The token
  // rides in the fragment, which the browser never sends, so it stays out of
  // logs and Referer headers; the page keeps it and sends it as a header.
  std::string pageUrl() const;
  // Answers requests until stop(); call after bind().
  void run();
  // From any thread: stops taking requests, answers the calls still waiting
  // with 503 and lets run() return once every request in hand is answered.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace parlavista::serve

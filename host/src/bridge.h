// The host bridge: the page posts JSON messages {id, method, params} and gets
// one JSON reply {id, ok, result} or {id, ok: false, error} per message.
//
// Methods are "window.<operation>" (run at once on the event-loop thread
// against window `main`), "host.<method>" (the host's own methods, such as
// the settings, started on the event-loop thread and answered when they
// end) and "engine.<function>" (run on a worker thread; the
// reply hops back to the event-loop thread). Engine functions that wait on
// the network only start on a worker and answer when their work ends, so the
// workers stay free for the calls that follow. Every failure, including a
// malformed message, becomes an error reply: nothing the page sends can take
// the host down.
#pragma once

#include <parlavista/engine_functions.h>
#include "platform.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace parlavista::host {

class Bridge {
 public:
  // Receives the reply text; always called on the event-loop thread.
  using Reply = std::function<void(std::string)>;

  // `host` (may be null) holds the host's own methods; only their
  // asynchronous form is used.
  Bridge(Application& app, const EngineRegistry& engine, const EngineRegistry* host = nullptr);
  ~Bridge();
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // Call on the event-loop thread.
  void handle(std::string_view message, Reply reply);

 private:
  class Workers;
  struct Outlet;
  Application& app_;
  const EngineRegistry& engine_;
  const EngineRegistry* host_;
  std::shared_ptr<Outlet> outlet_;
  std::unique_ptr<Workers> workers_;
};

std::string successReply(std::string_view idJson, std::string_view resultJson);
std::string errorReply(std::string_view idJson, std::string_view message);

}  // namespace parlavista::host

// Messages from the host to the page. The page asks for the next one through
// the bridge (host.nextEvent); the call is answered when there is one. Events
// that come while the page is not waiting are kept, the latest few.
// Used on the event-loop thread only.
#pragma once

#include <parlavista/engine_functions.h>

#include <deque>
#include <optional>
#include <string>

namespace parlavista::host {

class HostEvents {
 public:
  static constexpr std::size_t kKept = 16;

  // Hands one event (a JSON object) to the waiting call, or keeps it.
  void emit(std::string eventJson);
  // Answers with the oldest kept event, or waits for the next one. A page
  // that asks again while a call waits (it was reloaded) takes over: the
  // older call is answered with null.
  void next(EngineReply reply);
  // The page's process ended: a call it left waiting is answered with null
  // (it goes nowhere), so that the next event waits for the page loaded in
  // its place.
  void pageEnded();

 private:
  std::deque<std::string> kept_;
  std::optional<EngineReply> waiting_;
};

}  // namespace parlavista::host

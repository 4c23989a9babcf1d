/*
 * Pairs events with the page's requests: whichever comes first is stored, so kept events and a
 * waiting call never exist together.
 */
#include "host_events.h"

namespace parlavista::host {

void HostEvents::emit(std::string eventJson) {
  if (waiting_) {
    EngineReply reply = std::move(*waiting_);
    // Emptied before resolving, so a next() made during the answer is not wiped out.
    waiting_.reset();
    reply.resolve(std::move(eventJson));
    return;
  }
  kept_.push_back(std::move(eventJson));
  if (kept_.size() > kKept) kept_.pop_front();
}

void HostEvents::next(EngineReply reply) {
  if (!kept_.empty()) {
    std::string event = std::move(kept_.front());
    kept_.pop_front();
    reply.resolve(std::move(event));
    return;
  }
  if (waiting_) waiting_->resolve("null");
  waiting_ = std::move(reply);
}

void HostEvents::pageEnded() {
  if (!waiting_) return;
  EngineReply reply = std::move(*waiting_);
  waiting_.reset();
  reply.resolve("null");
}

}  // namespace parlavista::host

/*
 * Decides when an HTTP exchange must end: on shutdown, through a registry of wake functions, or on
 * time, through deadlines that a transfer loop checks between waits. The loop passes its progress
 * to check() and, if no failure comes back, sleeps for at most wait().
 */
#include "mt_transport.h"

#include <algorithm>
#include <utility>

namespace parlavista::detail {

bool TransferStop::enter(const void* transfer, Wake wake) {
  std::lock_guard lock(mutex_);
  // Tested under the same lock that registers, so a transfer is either refused here or woken by
  // stop().
  if (stopped_) return false;
  transfers_[transfer] = std::move(wake);
  return true;
}

void TransferStop::leave(const void* transfer) {
  std::lock_guard lock(mutex_);
  transfers_.erase(transfer);
}

bool TransferStop::stopped() const {
  std::lock_guard lock(mutex_);
  return stopped_;
}

// The wake functions run with the mutex held, so one that called enter, leave or stopped would
// deadlock.
void TransferStop::stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  // Under the lock: a transfer cannot leave, and end, while it is woken.
  for (auto& [transfer, wake] : transfers_) wake();
}

ExchangeDeadlines::ExchangeDeadlines(const MtClientOptions& limits)
    : limits_(limits),
      headDeadline_(Clock::now() + limits.headTimeout),
      overallDeadline_(headDeadline_ + limits.bodyTimeout) {}

std::optional<MtFailure> ExchangeDeadlines::check(bool headDone, std::size_t bodyBytes) {
  const auto now = Clock::now();
  auto next = overallDeadline_;
  if (!headDone) {
    next = std::min(next, headDeadline_);
  } else {
    if (!windowStart_) {
      windowStart_ = now;
      windowBytes_ = bodyBytes;
    } else if (now - *windowStart_ >= limits_.lowSpeedTime) {
      // The subtraction is unsigned: the body count must never shrink between checks.
      if (bodyBytes - windowBytes_ < limits_.lowSpeedBytes) {
        return MtFailure{MtFailureCode::TimeOut, 0,
                         "time-out: the answer stalled (fewer than " + std::to_string(limits_.lowSpeedBytes) +
                             " bytes in " + std::to_string(limits_.lowSpeedTime.count()) + " ms)"};
      }
      windowStart_ = now;
      windowBytes_ = bodyBytes;
    }
    // The wait below rounds down and adds 1 ms, so it does not end just short of the deadline: 0.4
    // ms left gives 1 ms, while 2500 ms left is capped at 1000.
    next = std::min(next, *windowStart_ + limits_.lowSpeedTime);
  }
  // Past the low-speed window's end the check above has already run, so this
  // is the head deadline or the overall one.
  if (now >= next) return timedOut(headDone);
  // A shutdown wakes the wait directly.
  wait_ = std::min(std::chrono::duration_cast<std::chrono::milliseconds>(next - now) + std::chrono::milliseconds(1),
                   std::chrono::milliseconds(1000));
  return std::nullopt;
}

MtFailure ExchangeDeadlines::timedOut(bool headDone) const {
  // After the head the limit is the sum, as the overall deadline runs from the start: 5000 and
  // 10000 ms would report 15000 ms.
  const auto limit = headDone ? limits_.headTimeout + limits_.bodyTimeout : limits_.headTimeout;
  return MtFailure{MtFailureCode::TimeOut, 0, "time-out after " + std::to_string(limit.count()) + " ms"};
}

MtFailure networkFailure(std::string_view what) {
  return MtFailure{MtFailureCode::Network, 0, "network: " + std::string(what)};
}

MtFailure cancelledFailure() {
  return MtFailure{MtFailureCode::Cancelled, 0, "cancelled: the client is shutting down"};
}

MtFailure answerTooLarge() {
  return MtFailure{MtFailureCode::AnswerTooLarge, 0,
                   "answer too large (over " + std::to_string(kMtMaxBodyBytes) + " bytes)"};
}

}  // namespace parlavista::detail

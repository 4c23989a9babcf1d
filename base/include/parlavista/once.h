// A value worked out once, on its first use, by a function that may throw.
//
// std::call_once runs its function again after a throw, and with some C++
// libraries (mingw-w64's) the call after a throw waits for ever instead. Here
// an error is kept like a value: the function runs at most once, and every
// call after a failed run throws the same error at once. Calls that arrive
// while the function runs wait for it and share its outcome.
#pragma once

#include <atomic>
#include <exception>
#include <mutex>
#include <optional>

namespace parlavista {

template <typename T>
class OnceValue {
 public:
  template <typename Make>
  const T& get(Make&& make) const {
    if (!done_.load(std::memory_order_acquire)) {
      std::lock_guard lock(mutex_);
      if (!done_.load(std::memory_order_relaxed)) {
        try {
          value_.emplace(make());
        } catch (...) {
          error_ = std::current_exception();
        }
        done_.store(true, std::memory_order_release);
      }
    }
    if (error_) std::rethrow_exception(error_);
    return *value_;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::atomic<bool> done_{false};
  mutable std::optional<T> value_;
  mutable std::exception_ptr error_;
};

}  // namespace parlavista

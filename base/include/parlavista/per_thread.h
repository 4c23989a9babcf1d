// One object of a type for each thread, made on the thread's first use and
// destroyed when the thread ends: the buffers and pools the engine keeps from
// one line to the next on each thread.
//
// On Windows these are not `thread_local` objects with destructors: with
// mingw-w64's runtime the storage of such an object may be freed before its
// destructor runs when the thread ends, and the program crashes there. They
// live instead in a fiber-local slot, whose clean-up the system runs when the
// thread ends.
#pragma once

namespace parlavista {

namespace detail {
// A new per-thread slot; `destroy` is called with a thread's value, when not
// null, as that thread ends.
unsigned long newThreadSlot(void (*destroy)(void*));
void* threadSlotValue(unsigned long slot);
void setThreadSlotValue(unsigned long slot, void* value);
}  // namespace detail

template <typename T>
T& perThread() {
#if defined(_WIN32)
  static const unsigned long slot = detail::newThreadSlot([](void* value) { delete static_cast<T*>(value); });
  void* value = detail::threadSlotValue(slot);
  if (value == nullptr) {
    value = new T();
    detail::setThreadSlotValue(slot, value);
  }
  return *static_cast<T*>(value);
#else
  thread_local T value;
  return value;
#endif
}

}  // namespace parlavista

/*
 * Runs a task to completion on a temporary thread with a chosen stack size while the caller
 * blocks, and separately returns freed heap pages to the system.
 */
#include "../desktop_shell.h"

#include <malloc.h>
#include <pthread.h>

#include <cstring>
#include <exception>

namespace parlavista::host {

void runOnThreadWithStack(std::size_t stackBytes, const std::function<void()>& task) {
  // Lives on the caller's stack, which is valid for the new thread because the caller joins before
  // returning.
  struct Call {
    const std::function<void()>* task;
    std::exception_ptr error;
  } call{&task, nullptr};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, stackBytes);
  pthread_t thread;
  const int started = pthread_create(
      &thread, &attributes,
      [](void* data) -> void* {
        auto* c = static_cast<Call*>(data);
        // An exception leaving the thread's entry function would terminate the process, so it is
        // carried back through the shared struct.
        try {
          (*c->task)();
        } catch (...) {
          c->error = std::current_exception();
        }
        return nullptr;
      },
      &call);
  pthread_attr_destroy(&attributes);
  // pthread_create returns its error number instead of setting errno.
  if (started != 0)
    throw HostError(HostErrorCode::Thread, std::string("cannot start the start-up thread: ") + std::strerror(started));
  pthread_join(thread, nullptr);
  if (call.error) std::rethrow_exception(call.error);
}

// glibc keeps freed memory in each thread's arena; trimming returns the
// unused pages of every arena.
void releaseFreeMemory() { malloc_trim(0); }

}  // namespace parlavista::host

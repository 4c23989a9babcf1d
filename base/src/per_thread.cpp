#include <parlavista/per_thread.h>

#if defined(_WIN32)
#include <windows.h>

#include <stdexcept>

namespace parlavista::detail {

// On 64-bit Windows there is one calling convention, so the clean-up function
// is the system's callback as it is.
static_assert(sizeof(void*) == 8, "per-thread slots assume 64-bit Windows");

unsigned long newThreadSlot(void (*destroy)(void*)) {
  const DWORD slot = FlsAlloc(reinterpret_cast<PFLS_CALLBACK_FUNCTION>(destroy));
  if (slot == FLS_OUT_OF_INDEXES) throw std::runtime_error("no per-thread slot left");
  return slot;
}

void* threadSlotValue(unsigned long slot) { return FlsGetValue(slot); }

void setThreadSlotValue(unsigned long slot, void* value) { FlsSetValue(slot, value); }

}  // namespace parlavista::detail
#endif

#include "curl_library.h"

#include <parlavista/engine_error.h>
#include <parlavista/once.h>

#include <dlfcn.h>

#include <string>

namespace parlavista::detail {

namespace {

// The library's run-time name (its soname), as the package depends on it.
constexpr const char* kCurlSoname = "libcurl.so.4";

template <typename Fn>
void bind(void* library, Fn& fn, const char* name) {
  fn = reinterpret_cast<Fn>(dlsym(library, name));
  if (!fn)
    throw EngineError(EngineErrorCode::NetworkUnavailable,
                      std::string("libcurl lacks ") + name + " (" + kCurlSoname + " is too old)");
}

CurlLibrary load() {
  // Never unloaded: transfers and their threads may outlive any owner.
  void* library = dlopen(kCurlSoname, RTLD_LAZY | RTLD_LOCAL);
  if (!library) {
    const char* why = dlerror();
    throw EngineError(EngineErrorCode::NetworkUnavailable,
                      std::string("libcurl could not be loaded: ") + (why ? why : kCurlSoname));
  }
  CurlLibrary curl{};
  bind(library, curl.global_init, "curl_global_init");
  bind(library, curl.easy_init, "curl_easy_init");
  bind(library, curl.easy_cleanup, "curl_easy_cleanup");
  bind(library, curl.easy_setopt, "curl_easy_setopt");
  bind(library, curl.easy_getinfo, "curl_easy_getinfo");
  bind(library, curl.easy_strerror, "curl_easy_strerror");
  bind(library, curl.multi_init, "curl_multi_init");
  bind(library, curl.multi_cleanup, "curl_multi_cleanup");
  bind(library, curl.multi_add_handle, "curl_multi_add_handle");
  bind(library, curl.multi_remove_handle, "curl_multi_remove_handle");
  bind(library, curl.multi_perform, "curl_multi_perform");
  bind(library, curl.multi_poll, "curl_multi_poll");
  bind(library, curl.multi_wakeup, "curl_multi_wakeup");
  bind(library, curl.multi_info_read, "curl_multi_info_read");
  bind(library, curl.multi_strerror, "curl_multi_strerror");
  if (curl.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
    throw EngineError(EngineErrorCode::NetworkUnavailable, "libcurl could not be initialised");
  return curl;
}

}  // namespace

const CurlLibrary& curlLibrary() {
  // Loaded once: a library that cannot be loaded gives the same error to
  // every request, at once.
  static const OnceValue<CurlLibrary> curl;
  return curl.get(load);
}

}  // namespace parlavista::detail

// libcurl, loaded on the first request instead of with the program: a run
// that never goes online (an offline translation, a lexicon search, a
// one-shot command without the network) does not pay for loading and
// initialising the network and TLS libraries libcurl pulls in, which cost
// more than the whole of such a run.
#pragma once

#include <curl/curl.h>

namespace parlavista::detail {

// The libcurl functions the machine-translation client calls, with the
// types of their declarations.
struct CurlLibrary {
  decltype(&::curl_global_init) global_init;
  decltype(&::curl_easy_init) easy_init;
  decltype(&::curl_easy_cleanup) easy_cleanup;
  decltype(&::curl_easy_setopt) easy_setopt;
  decltype(&::curl_easy_getinfo) easy_getinfo;
  decltype(&::curl_easy_strerror) easy_strerror;
  decltype(&::curl_multi_init) multi_init;
  decltype(&::curl_multi_cleanup) multi_cleanup;
  decltype(&::curl_multi_add_handle) multi_add_handle;
  decltype(&::curl_multi_remove_handle) multi_remove_handle;
  decltype(&::curl_multi_perform) multi_perform;
  decltype(&::curl_multi_poll) multi_poll;
  decltype(&::curl_multi_wakeup) multi_wakeup;
  decltype(&::curl_multi_info_read) multi_info_read;
  decltype(&::curl_multi_strerror) multi_strerror;
};

// Loads libcurl and runs its global initialisation, once per process.
// Throws EngineError (NetworkUnavailable) when the library cannot be loaded
// or initialised; later calls throw again.
const CurlLibrary& curlLibrary();

}  // namespace parlavista::detail

// The host's one error type: a bad call from the page, or a platform
// operation that failed. A bridge call that throws it becomes the promise's
// rejection with the message; elsewhere the message can be shown to a user.
#pragma once

#include <string>
#include <string_view>

#include <parlavista/error.h>

namespace parlavista::host {

enum class HostErrorCode {
  BadParameters,   // a call's parameters are missing, mistyped or out of range
  UnknownMethod,   // a window method the bridge does not have
  NoWindow,        // the window a command names does not exist
  WindowState,     // the window cannot do it now (not realized, no pointer)
  Display,         // no display, or not one the host can use
  Hotkey,          // a hotkey that cannot be read or registered
  SingleInstance,  // the single-instance lock or its socket failed
  Thread,          // a worker thread could not be started
  MissingAsset,    // an embedded script or packed asset is missing or corrupt
  Settings,        // the settings file cannot be read, is malformed, or cannot be written
};

// "bad-parameters", "unknown-method", "no-window", "window-state", "display",
// "hotkey", "single-instance", "thread", "missing-asset", "settings".
std::string_view hostErrorCodeName(HostErrorCode code) noexcept;

using HostError = LayerError<HostErrorCode, hostErrorCodeName>;

}  // namespace parlavista::host

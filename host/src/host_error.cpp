/*
 * Maps each host error code to a fixed name, which LayerError takes as a template argument.
 */
#include "host_error.h"

namespace parlavista::host {

std::string_view hostErrorCodeName(HostErrorCode code) noexcept {
  switch (code) {
    case HostErrorCode::BadParameters: return "bad-parameters";
    case HostErrorCode::UnknownMethod: return "unknown-method";
    case HostErrorCode::NoWindow: return "no-window";
    case HostErrorCode::WindowState: return "window-state";
    case HostErrorCode::Display: return "display";
    case HostErrorCode::Hotkey: return "hotkey";
    case HostErrorCode::SingleInstance: return "single-instance";
    case HostErrorCode::Thread: return "thread";
    case HostErrorCode::MissingAsset: return "missing-asset";
    case HostErrorCode::Settings: return "settings";
  }
  // Reached only by a value outside the enumerators; without a default label, compilers can warn
  // when a new code lacks a case.
  return "unknown";
}

}  // namespace parlavista::host

// The program behind `parlavista-cli serve`: the page's calls for a page in a
// browser, on the same engine function table and the same settings code as
// the desktop program's bridge. There is no window, no global hotkey and no host event:
// the window operations and nextEvent are absent, and the settings live in
// the same file as the desktop program's.
#pragma once

#include "loopback_server.h"

#include <filesystem>
#include <memory>
#include <ostream>

namespace parlavista {
class Services;
}

namespace parlavista::serve {

class BrowserHost {
 public:
  // `services` must outlive this object; `errors` gets the one-line warnings
  // (a bad settings file, a failed save).
  BrowserHost(Services& services, std::filesystem::path settingsFile, std::ostream& errors);
  ~BrowserHost();
  BrowserHost(const BrowserHost&) = delete;
  BrowserHost& operator=(const BrowserHost&) = delete;

  // Runs a call ("engine.<function>" or "host.readSettings"/"host.writeSettings")
  // with the desktop bridge's answers and messages; callable from any thread.
  void call(std::string method, std::string paramsJson, Answer answer);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The settings file the desktop program uses: <configuration folder>/parlavista/settings.json.
std::filesystem::path settingsFile();

// The platform seam (posix/, windows/).
// The user's configuration folder: $XDG_CONFIG_HOME or ~/.config; %APPDATA% on Windows.
std::filesystem::path userConfigFolder();
// Opens `url` in the user's browser (xdg-open; the default browser on
// Windows) without waiting for it. Throws std::runtime_error when it cannot start.
void openInBrowser(const std::string& url);

}  // namespace parlavista::serve

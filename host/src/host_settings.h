// The settings in the running program: loads them at start, applies them
// (window place, size and opacity, Alt+Shift+T, the machine-translation
// endpoint), answers the page's settings calls and keeps the window's
// geometry while remembering is on.
#pragma once

#include <parlavista/engine_functions.h>
#include "host_events.h"
#include "platform.h"
#include "settings_store.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace parlavista {
class MtClient;
}

namespace parlavista::host {

struct MainWindowSettings;

class HostSettings {
 public:
  // `errors` gets the one-line warnings (a bad settings file, a refused
  // hotkey, a failed save).
  HostSettings(SettingsStore& store, Application& app, GlobalHotkeys& hotkeys, HostEvents& events, MtClient& mt,
               std::ostream& errors);

  // Reads the file and applies what needs no window: the endpoint. The
  // window's remembered place and size go into `window`.
  void load(MainWindowSettings& window);
  // Once window `main` exists: opacity and Alt+Shift+T.
  void applyToRunningProgram();

  // host.readSettings: {settings, composited, clipboardHotkeyActive,
  // defaultMtEndpoint, file, warning}.
  std::string readJson() const;
  // host.writeSettings {changes}: applies and saves the changes, answers as
  // readJson. A change that cannot be saved still applies for this run, and
  // the call is rejected with the reason.
  std::string write(const FunctionParams& params);

  // The interface language the player fixed, else the page's default, "fr".
  std::string interfaceLanguage() const;

  // The window settled at a new place or size: kept while remembering is on.
  void windowSettled(WindowGeometry geometry);

 private:
  void apply(const Settings& before, const Settings& after);
  void setClipboardHotkey(bool on);
  void save(const Settings& settings);

  SettingsStore& store_;
  Application& app_;
  GlobalHotkeys& hotkeys_;
  HostEvents& events_;
  MtClient& mt_;
  std::ostream& errors_;
  std::string defaultEndpoint_;
  bool hotkeyActive_ = false;
  std::optional<WindowGeometry> lastGeometry_;
};

// Adds readSettings, writeSettings and nextEvent to the host's methods.
void registerHostMethods(EngineRegistry& methods, HostSettings& settings, HostEvents& events);

}  // namespace parlavista::host

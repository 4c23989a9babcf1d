/*
 * Carries settings between the store, the running program and the page. load() comes first and
 * fills in the window's start values, then applyToRunningProgram() does what needs the finished
 * window. Later changes arrive through write(), which applies only the differences and then saves,
 * or through windowSettled(), which saves geometry alone. The store holds the chosen settings,
 * while this class tracks what is really in effect, such as whether the hotkey is registered.
 */
#include "host_settings.h"

#include "desktop_shell.h"
#include "window_commands.h"

#include "parlavista/json.h"
#include "parlavista/mt_client.h"

#include <algorithm>

namespace parlavista::host {

// The client's endpoint is captured before load() can replace it, so that apply() can return to it
// when the setting is emptied.
HostSettings::HostSettings(SettingsStore& store, Application& app, GlobalHotkeys& hotkeys, HostEvents& events,
                           MtClient& mt, std::ostream& errors)
    : store_(store),
      app_(app),
      hotkeys_(hotkeys),
      events_(events),
      mt_(mt),
      errors_(errors),
      defaultEndpoint_(mt.endpoint()) {}

void HostSettings::load(MainWindowSettings& window) {
  const Settings& settings = store_.load();
  if (!store_.warning().empty()) errors_ << "parlavista: " << store_.warning() << '\n' << std::flush;
  if (!settings.mtEndpoint.empty()) mt_.setEndpoint(settings.mtEndpoint);
  if (settings.remember && settings.window) {
    const WindowGeometry& g = *settings.window;
    // With the default minimum of 300, a remembered width of 100 opens at 300 and one of 5000 at
    // 2400. std::clamp needs its bounds in order, so minWidth must stay at or below 2400, and
    // minHeight at or below 1600.
    window.width = std::clamp(g.width, window.minWidth, 2400);
    window.height = std::clamp(g.height, window.minHeight, 1600);
    window.x = g.x;
    window.y = g.y;
  }
}

void HostSettings::applyToRunningProgram() {
  const Settings& settings = store_.settings();
  if (settings.clipboardHotkey) setClipboardHotkey(true);
  HostWindow* window = app_.findWindow(kMainWindowLabel);
  if (!window) return;
  // Opacity and text size are tried separately, so a window that refuses one can still get the
  // other.
  try {
    if (settings.opacity != 100) window->setOpacity(settings.opacity / 100.0);
  } catch (const HostError&) {
  }
  try {
    if (settings.textSize != 100) window->setTextZoom(settings.textSize / 100.0);
  } catch (const HostError&) {
  }
}

void HostSettings::setClipboardHotkey(bool on) {
  if (on == hotkeyActive_) return;
  if (on) {
    // Takes the outcome of the registration, not the wish: after a refusal it stays false, and a
    // later request to turn the hotkey on tries again.
    hotkeyActive_ = registerCopiedTextHotkey(app_, hotkeys_, events_, errors_);
  } else {
    hotkeys_.unregisterHotkey(parseHotkey(kCopiedTextHotkey));
    hotkeyActive_ = false;
  }
}

std::string HostSettings::readJson() const {
  // Stays false when there is no window or the window cannot tell.
  bool composited = false;
  if (HostWindow* window = app_.findWindow(kMainWindowLabel)) {
    try {
      composited = window->isComposited();
    } catch (const HostError&) {
    }
  }
  JsonWriter w;
  w.beginObject()
      .key("settings")
      .raw(settingsJson(store_.settings()))
      .key("composited")
      .value(composited)
      .key("clipboardHotkeyActive")
      .value(hotkeyActive_)
      .key("defaultMtEndpoint")
      .value(defaultEndpoint_)
      .key("file")
      .value(store_.file().string())
      .key("warning");
  if (store_.warning().empty()) w.null();
  else w.value(store_.warning());
  w.endObject();
  return w.take();
}

void HostSettings::apply(const Settings& before, const Settings& after) {
  if (after.mtEndpoint != before.mtEndpoint)
    mt_.setEndpoint(after.mtEndpoint.empty() ? defaultEndpoint_ : after.mtEndpoint);
  if (after.clipboardHotkey != before.clipboardHotkey) setClipboardHotkey(after.clipboardHotkey);
  HostWindow* window = app_.findWindow(kMainWindowLabel);
  if (!window) return;
  if (after.textSize != before.textSize) window->setTextZoom(after.textSize / 100.0);
  if (after.opacity != before.opacity) window->setOpacity(after.opacity / 100.0);
}

std::string HostSettings::write(const FunctionParams& params) {
  const auto changes = params.value("changes");
  if (!changes) throw HostError(HostErrorCode::BadParameters, "missing parameter \"changes\"");
  const Settings before = store_.settings();
  Settings after = withChanges(before, *changes);
  // The window's place is the host's to keep; remembering starts with where it is now.
  if (after.remember && !before.remember) after.window = lastGeometry_;
  // Changes that alter nothing are answered without touching the window or the file.
  if (after == before) return readJson();
  try {
    apply(before, after);
  } catch (const HostError&) {
    // a window that cannot change its opacity or text size keeps them; the setting stays
  }
  save(after);
  return readJson();
}

void HostSettings::save(const Settings& settings) {
  try {
    store_.save(settings);
  } catch (const HostError& e) {
    errors_ << "parlavista: " << e.what() << '\n' << std::flush;
    // Passed on so that write() rejects the page's call; by then apply() has already run, so the
    // change is in effect although it was not saved.
    throw;
  }
}

std::string HostSettings::interfaceLanguage() const {
  const std::string& language = store_.settings().interfaceLanguage;
  return language == "follow" ? "fr" : language;
}

void HostSettings::windowSettled(WindowGeometry geometry) {
  // Recorded even while remembering is off, because write() uses it when remembering is switched
  // on.
  lastGeometry_ = geometry;
  Settings settings = store_.settings();
  if (!settings.remember || settings.window == geometry) return;
  settings.window = geometry;
  try {
    save(settings);
  } catch (const HostError&) {
    // said on standard error; the geometry is kept for the next save
  }
}

// The handlers keep references, so settings and events must outlive the registry's use of them.
// The two settings calls answer before they return, whereas nextEvent hands its reply to
// HostEvents, which may answer much later.
void registerHostMethods(EngineRegistry& methods, HostSettings& settings, HostEvents& events) {
  methods.addAsync("readSettings",
                   [&settings](const FunctionParams&, EngineReply reply) { reply.resolve(settings.readJson()); });
  methods.addAsync("writeSettings", [&settings](const FunctionParams& params, EngineReply reply) {
    reply.resolve(settings.write(params));
  });
  methods.addAsync("nextEvent", [&events](const FunctionParams&, EngineReply reply) { events.next(std::move(reply)); });
}

}  // namespace parlavista::host

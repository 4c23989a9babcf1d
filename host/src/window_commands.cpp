/*
 * Turns hotkey texts into key combinations and drives window `main` from hotkey presses and from a
 * second launch. The two register functions parse a fixed text and hand the hotkey service a
 * handler that holds references to the application and, for copied text, to the events, so those
 * objects must outlive the registration. The handlers look the window up again on each press and
 * keep no state between presses.
 */
#include "window_commands.h"

#include "parlavista/json.h"

#include <cctype>
#include <string>

namespace parlavista::host {

namespace {
// Swallows HostError alone, so the caller's next window command still runs; an exception of
// another type passes through.
template <typename Step>
void dropErrors(Step step) {
  try {
    step();
  } catch (const HostError&) {
  }
}
}  // namespace

Hotkey parseHotkey(std::string_view text) {
  Hotkey hotkey;
  bool haveKey = false;
  while (!text.empty()) {
    const auto plus = text.find('+');
    // Without a further plus, find gives npos and substr takes the whole rest: "alt+t" yields
    // "alt", then "t".
    std::string part(text.substr(0, plus));
    text = plus == std::string_view::npos ? std::string_view() : text.substr(plus + 1);
    // The cast matters because tolower is undefined for negative char values, which bytes beyond
    // ASCII can be.
    for (char& c : part) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (part == "alt" || part == "option") hotkey.modifiers |= Hotkey::Alt;
    else if (part == "ctrl" || part == "control") hotkey.modifiers |= Hotkey::Control;
    else if (part == "shift") hotkey.modifiers |= Hotkey::Shift;
    else if (part == "super" || part == "meta") hotkey.modifiers |= Hotkey::Super;
    else if (part.size() == 1 && std::isalnum(static_cast<unsigned char>(part[0])) && !haveKey) {
      hotkey.key = part[0];
      haveKey = true;
    } else {
      throw HostError(HostErrorCode::Hotkey, "invalid hotkey part \"" + part + "\"");
    }
    // An empty rest ends the loop, so without this check "t+" would be accepted as the key t.
    if (plus != std::string_view::npos && text.empty())
      throw HostError(HostErrorCode::Hotkey, "hotkey ends with \"+\"");
  }
  if (!haveKey) throw HostError(HostErrorCode::Hotkey, "hotkey without a key");
  return hotkey;
}

void toggleMainWindow(Application& app, HotkeyState state) {
  if (state != HotkeyState::Pressed) return;
  HostWindow* window = app.findWindow(kMainWindowLabel);
  if (!window) return;
  bool visible = false;  // a failed query counts as hidden
  try {
    visible = window->isVisible();
  } catch (const HostError&) {
  }
  if (visible) {
    dropErrors([&] { window->hide(); });
    return;
  }
  dropErrors([&] { window->show(); });
  dropErrors([&] { window->setFocus(); });
}

void revealMainWindow(Application& app) {
  HostWindow* window = app.findWindow(kMainWindowLabel);
  if (!window) return;
  dropErrors([&] { window->unminimize(); });
  dropErrors([&] { window->show(); });
  dropErrors([&] { window->setFocus(); });
}

void registerVisibilityHotkey(Application& app, GlobalHotkeys& hotkeys, std::ostream& errors) {
  // Parsed outside the try, so a bad text reaches the caller instead of becoming a line in
  // `errors`.
  const Hotkey hotkey = parseHotkey(kVisibilityHotkey);
  try {
    hotkeys.registerHotkey(hotkey, [&app](HotkeyState state) { toggleMainWindow(app, state); });
  } catch (const HostError& e) {
    errors << "Raccourci Alt+T indisponible : " << e.what() << '\n' << std::flush;
  }
}

void translateCopiedText(Application& app, HostEvents& events, HotkeyState state) {
  if (state != HotkeyState::Pressed) return;
  if (HostWindow* window = app.findWindow(kMainWindowLabel)) {
    dropErrors([&] { window->unminimize(); });
    dropErrors([&] { window->show(); });
    dropErrors([&] { window->setFocus(); });
  }
  // Runs even when no window was found.
  app.readCopiedText([&events](std::string text) {
    if (text.find_first_not_of(" \t\r\n\f\v") == std::string::npos) return;
    events.emit("{\"type\":\"translateText\",\"text\":" + jsonString(text) + "}");
  });
}

bool registerCopiedTextHotkey(Application& app, GlobalHotkeys& hotkeys, HostEvents& events, std::ostream& errors) {
  const Hotkey hotkey = parseHotkey(kCopiedTextHotkey);
  try {
    hotkeys.registerHotkey(hotkey, [&app, &events](HotkeyState state) { translateCopiedText(app, events, state); });
  } catch (const HostError& e) {
    errors << "Raccourci Alt+Shift+T indisponible : " << e.what() << '\n' << std::flush;
    return false;
  }
  return true;
}

}  // namespace parlavista::host

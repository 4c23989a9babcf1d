// What the host itself does with window `main`: the visibility hotkey and the
// hand-over from a second launch.
#pragma once

#include "platform.h"

#include <ostream>

namespace parlavista::host {

inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr std::string_view kVisibilityHotkey = "alt+t";

// Alt+T: on a press, hides window `main` when it is visible (minimized counts
// as visible), else shows and focuses it. Releases do nothing; errors are dropped.
void toggleMainWindow(Application& app, HotkeyState state);

// A second launch: unminimizes, shows and focuses window `main`; each step's
// error is dropped and the next step still runs.
void revealMainWindow(Application& app);

// Registers Alt+T with toggleMainWindow. A parse failure throws HostError
// (start-up cannot go on); a registration failure is written to `errors` as
// one line and the program runs on without the hotkey.
void registerVisibilityHotkey(Application& app, GlobalHotkeys& hotkeys, std::ostream& errors);

}  // namespace parlavista::host

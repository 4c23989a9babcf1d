// What the host itself does with window `main`: the visibility hotkey and the
// hand-over from a second launch.
#pragma once

#include "host_events.h"
#include "platform.h"

#include <ostream>

namespace parlavista::host {

inline constexpr std::string_view kMainWindowLabel = "main";
inline constexpr std::string_view kVisibilityHotkey = "alt+t";
inline constexpr std::string_view kCopiedTextHotkey = "alt+shift+t";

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

// Alt+Shift+T: on a press, shows and focuses window `main` (hidden or not),
// then reads the text the player copied and hands it to the page as the
// event {"type":"translateText","text":...}, which the page translates as if
// typed and sent with Enter. Nothing copied (only white space): no event.
// Releases do nothing; window errors are dropped.
void translateCopiedText(Application& app, HostEvents& events, HotkeyState state);

// Registers Alt+Shift+T with translateCopiedText. A refusal is written to
// `errors` as one line and gives false: the program runs on without it.
bool registerCopiedTextHotkey(Application& app, GlobalHotkeys& hotkeys, HostEvents& events, std::ostream& errors);

}  // namespace parlavista::host

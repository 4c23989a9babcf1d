// What the host needs from the desktop platform: the application (event loop
// and windows), window `main`, global hotkeys and the single-instance lock.
// The GTK/WebKit backend implements these under linux/; a Windows web-view
// backend implements the same set.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host_error.h"

namespace parlavista::host {

struct LogicalSize {
  double width = 0;
  double height = 0;
};

struct LogicalPosition {
  double x = 0;
  double y = 0;
};

struct PhysicalPosition {
  int x = 0;
  int y = 0;
};

// A top-level window. Every operation runs on the event-loop thread and throws
// HostError on failure.
class HostWindow {
 public:
  virtual ~HostWindow() = default;
  // The window's visible style: a minimized window counts as visible.
  virtual bool isVisible() const = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void minimize() = 0;
  virtual void unminimize() = 0;
  virtual void setFocus() = 0;
  virtual void close() = 0;
  virtual void toggleMaximize() = 0;
  // Starts a native move that follows the pointer until the button is
  // released, measured from `from` (screen position of the press) when given,
  // else from where the pointer is now.
  virtual void startDragging(std::optional<LogicalPosition> from) = 0;
  virtual void setSize(LogicalSize size) = 0;
  virtual void setPosition(LogicalPosition position) = 0;
  virtual double scaleFactor() const = 0;
  virtual PhysicalPosition outerPosition() const = 0;
  // Whole-window opacity, 0 to 1. It shows only where the window manager
  // composites (see isComposited); elsewhere the window stays opaque.
  virtual void setOpacity(double) { throw HostError(HostErrorCode::WindowState, "opacity is not supported"); }
  virtual bool isComposited() const { return false; }
  // Scales the page's text (1 = as designed) without changing its layout's
  // pixels, so that sizes crossing to the host stay logical pixels.
  virtual void setTextZoom(double) { throw HostError(HostErrorCode::WindowState, "text zoom is not supported"); }
};

// The running application: its event loop and its windows.
class Application {
 public:
  virtual ~Application() = default;
  // The window with this label, or null.
  virtual HostWindow* findWindow(std::string_view label) = 0;
  // Runs `task` on the event-loop thread. Callable from any thread.
  virtual void post(std::function<void()> task) = 0;
  // The text the player copied last: the selection they just made where the
  // desktop has one (X11's primary selection), else the clipboard's text, or
  // empty. `done` runs on the event-loop thread, possibly later.
  virtual void readCopiedText(std::function<void(std::string)> done) { done({}); }
};

enum class HotkeyState { Pressed, Released };

struct Hotkey {
  enum Modifier : unsigned { Shift = 1, Control = 2, Alt = 4, Super = 8 };
  unsigned modifiers = 0;
  char key = 0;  // a lower-case ASCII letter or a digit
  bool operator==(const Hotkey&) const = default;
};

// Parses a hotkey text such as "alt+t" (modifiers and one letter or digit,
// joined by "+", case-insensitive). Throws HostError when it cannot.
Hotkey parseHotkey(std::string_view text);

class GlobalHotkeys {
 public:
  using Handler = std::function<void(HotkeyState)>;
  virtual ~GlobalHotkeys() = default;
  // Throws HostError (for example when another program holds the hotkey).
  // The handler runs on the event-loop thread.
  virtual void registerHotkey(const Hotkey& hotkey, Handler handler) = 0;
  // Gives the hotkey back to the desktop; nothing when it is not registered.
  virtual void unregisterHotkey(const Hotkey& hotkey) = 0;
};

}  // namespace parlavista::host

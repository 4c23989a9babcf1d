// Global hotkeys on X11: a passive key grab on the root window, read through
// a GDK event filter on the event-loop thread.
#include "../desktop_shell.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace parlavista::host {

namespace {

// Lock modifiers that must not stop the hotkey: Caps Lock and Num Lock (Mod2).
constexpr unsigned kIgnoredModifiers[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};

// A binding enters `bindings_` only after its four grabs have succeeded, and events find it by key
// code and modifier mask. Registering, unregistering and matching therefore have to agree on how
// that mask is built, which is why the first two both go through `keyOf`.
class X11GlobalHotkeys final : public GlobalHotkeys {
 public:
  // The filter was added with `this` as its data, and GDK removes it only when function and data
  // both match. Left installed, it would be called with a pointer to a destroyed object.
  ~X11GlobalHotkeys() override {
    if (filterInstalled_) gdk_window_remove_filter(nullptr, &X11GlobalHotkeys::filter, this);
  }

  void unregisterHotkey(const Hotkey& hotkey) override {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return;
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    const auto [code, modifiers] = keyOf(x, hotkey);
    // The search uses the translated key code and mask, the same values the grab was made with.
    // Returning when nothing matches keeps the ungrab calls to keys this object holds.
    const auto held = std::find_if(bindings_.begin(), bindings_.end(),
                                   [&](const Binding& b) { return b.code == code && b.modifiers == modifiers; });
    if (held == bindings_.end()) return;
    // X matches a grab on its exact modifier mask, so the four variants made by `registerHotkey`
    // are released one by one.
    for (unsigned ignored : kIgnoredModifiers) XUngrabKey(x, code, modifiers | ignored, DefaultRootWindow(x));
    XSync(x, False);
    bindings_.erase(held);
  }

  void registerHotkey(const Hotkey& hotkey, Handler handler) override {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
      throw HostError(HostErrorCode::Display, "global hotkeys need an X11 display");
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    const Window root = DefaultRootWindow(x);
    const auto [code, modifiers] = keyOf(x, hotkey);

    // A grab for Alt alone does not fire while Num Lock is on, because the state is then Mod1 plus
    // Mod2. One grab per lock combination covers this: Alt+T takes Mod1, Mod1|Lock, Mod1|Mod2 and
    // Mod1|Lock|Mod2.
    for (std::size_t i = 0; i < std::size(kIgnoredModifiers); ++i) {
      // X reports errors asynchronously, and GDK's default handler ends the program on an
      // unexpected one. The trap catches it, and the XSync below makes the server answer first, so
      // the error read belongs to this grab.
      gdk_x11_display_error_trap_push(display);
      XGrabKey(x, code, modifiers | kIgnoredModifiers[i], root, False, GrabModeAsync, GrabModeAsync);
      XSync(x, False);
      if (const int error = gdk_x11_display_error_trap_pop(display)) {
        // Releases just the variants taken before the failing one: a failure at i = 2 undoes 0 and
        // 1. A failed registration thus leaves neither grabs nor a binding behind.
        for (std::size_t j = 0; j < i; ++j) XUngrabKey(x, code, modifiers | kIgnoredModifiers[j], root);
        XSync(x, False);
        if (error == BadAccess)
          throw HostError(HostErrorCode::Hotkey, "HotKey already registered by another program (BadAccess)");
        char text[256];
        XGetErrorText(x, error, text, sizeof text);
        throw HostError(HostErrorCode::Hotkey, text);
      }
    }
    bindings_.push_back({code, modifiers, std::move(handler)});
    if (!filterInstalled_) {
      // A null window filters every event GDK reads; the grab's events arrive
      // on the root window, which GDK otherwise ignores.
      gdk_window_add_filter(nullptr, &X11GlobalHotkeys::filter, this);
      filterInstalled_ = true;
    }
  }

 private:
  // The X key code and modifier mask of a hotkey.
  static std::pair<KeyCode, unsigned> keyOf(Display* x, const Hotkey& hotkey) {
    // For a letter or digit the keysym's name is the character itself, so 't' becomes the string
    // "t".
    const char name[2] = {hotkey.key, 0};
    const KeyCode code = XKeysymToKeycode(x, XStringToKeysym(name));
    if (code == 0) throw HostError(HostErrorCode::Hotkey, std::string("no key for \"") + name + "\"");
    unsigned modifiers = 0;
    if (hotkey.modifiers & Hotkey::Shift) modifiers |= ShiftMask;
    if (hotkey.modifiers & Hotkey::Control) modifiers |= ControlMask;
    if (hotkey.modifiers & Hotkey::Alt) modifiers |= Mod1Mask;
    if (hotkey.modifiers & Hotkey::Super) modifiers |= Mod4Mask;
    return {code, modifiers};
  }

  struct Binding {
    KeyCode code;
    unsigned modifiers;
    Handler handler;
  };

  static GdkFilterReturn filter(GdkXEvent* native, GdkEvent*, gpointer self) {
    const XEvent* event = static_cast<XEvent*>(native);
    if (event->type != KeyPress && event->type != KeyRelease) return GDK_FILTER_CONTINUE;
    // Clears the lock bits so that one stored mask matches the four grabs: Alt+T with Num Lock on
    // arrives as Mod1|Mod2 and compares as Mod1.
    const unsigned state = event->xkey.state & ~(LockMask | Mod2Mask);
    for (const Binding& binding : static_cast<X11GlobalHotkeys*>(self)->bindings_) {
      if (binding.code != event->xkey.keycode || binding.modifiers != state) continue;
      if (event->xkey.window != event->xkey.root) continue;  // typed into our own window, not grabbed
      // Returns straight after the handler, so the walk over `bindings_` is not resumed, and GDK
      // does not process the consumed key any further.
      binding.handler(event->type == KeyPress ? HotkeyState::Pressed : HotkeyState::Released);
      return GDK_FILTER_REMOVE;
    }
    return GDK_FILTER_CONTINUE;
  }

  std::vector<Binding> bindings_;
  bool filterInstalled_ = false;
};

}  // namespace

std::unique_ptr<GlobalHotkeys> createGlobalHotkeys() { return std::make_unique<X11GlobalHotkeys>(); }

}  // namespace parlavista::host

// Grabs Alt+T on the root window, as another program holding the hotkey
// would, prints "ready" and keeps the grab until it is killed.
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <unistd.h>
#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "hold-hotkey: cannot open the display\n");
    return 1;
  }
  XGrabKey(display, XKeysymToKeycode(display, XK_t), Mod1Mask, DefaultRootWindow(display), False, GrabModeAsync,
           GrabModeAsync);
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);
  for (;;) pause();
}

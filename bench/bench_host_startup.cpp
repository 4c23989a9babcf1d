// Start of the desktop overlay to the first painted frame of its page.
// Needs a display without a window manager, where the window opens at the
// top-left corner:  host/tests/with-xvfb.sh build/bench/parlavista-startup-bench
//
// Each run starts the program and polls one pixel inside the window until it
// shows the page's background (#101210 for the document, #1b1c18 for the
// frame), then ends the program.
#include <benchmark/benchmark.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

bool isPageBackground(unsigned long pixel) {
  const unsigned long rgb = pixel & 0xffffff;
  return rgb == 0x101210 || rgb == 0x1b1c18;
}

unsigned long pixelAt(Display* display, int x, int y) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return pixel;
}

void BM_StartToFirstPaint(benchmark::State& state) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    state.SkipWithError("no display (run under host/tests/with-xvfb.sh)");
    return;
  }
  for (auto _ : state) {
    if (isPageBackground(pixelAt(display, 230, 300))) {
      state.SkipWithError("the page background is already on screen");
      break;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
      execl(PARLAVISTA_PROGRAM, PARLAVISTA_PROGRAM, static_cast<char*>(nullptr));
      _exit(127);
    }
    bool painted = false;
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
      if (isPageBackground(pixelAt(display, 230, 300))) {
        painted = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    const auto end = std::chrono::steady_clock::now();
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    if (!painted) {
      state.SkipWithError("the page was not painted within 20 s");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    // Let the window disappear before the next run.
    while (isPageBackground(pixelAt(display, 230, 300))) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  XCloseDisplay(display);
}
BENCHMARK(BM_StartToFirstPaint)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace

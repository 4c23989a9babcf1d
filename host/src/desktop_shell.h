// The desktop shell: the platform's event loop, window `main` with its web
// view, the page's asset scheme and the bridge transport. One implementation
// per platform (linux/gtk_webkit_shell.cpp here).
#pragma once

#include "packed_assets.h"
#include "page_recovery.h"
#include "platform.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace parlavista::host {

// The fixed settings of window `main` (sizes in logical pixels).
struct MainWindowSettings {
  std::string page = "index.html";
  std::string title = "Parlavista (Always-On-Top)";
  int width = 460;
  int height = 560;
  // Where the window opens; none: the system places it. The shell ignores a
  // place that lies off every monitor.
  std::optional<int> x, y;
  int minWidth = 300;
  int minHeight = 240;
  bool decorations = false;
  bool alwaysOnTop = true;
  bool resizable = true;
  bool visible = true;
  bool focused = true;
  bool skipTaskbar = false;
  bool dropsReachPage = false;  // files dropped on the window stay with the host
};

// Everything the shell needs to build the application, prepared before the
// event loop starts.
struct StartupData {
  MainWindowSettings window;
  const PackedAssetTable* assets = nullptr;
  std::string iconKey = "/icon.png";
  // The scripts injected into the program's own page before its script, in order.
  std::vector<std::string> pageScripts;
  // Called on the event-loop thread when window `main` has settled at a new
  // place or size (a moment after the last change, and when it closes),
  // while it is neither maximized nor minimized.
  std::function<void(int x, int y, int width, int height)> onWindowSettled;
  // Called once on the event-loop thread when the page has finished loading
  // (or failed to): work that can wait starts here, so that it does not
  // compete with the page's first frame for the processor.
  std::function<void()> onPageLoaded;
  // Called on the event-loop thread when the page's process ended and the
  // page is being loaded again in the same window (see PageRestartBudget).
  std::function<void()> onPageRestarted;
  // The interface language ("fr", "en", "es", "pt") of the static message
  // shown when the page keeps ending; asked for at that moment.
  std::function<std::string()> interfaceLanguage;
};

class Bridge;

class DesktopShell : public Application {
 public:
  // The page's origin: only pages from it are served assets and the bridge.
  static constexpr const char* kScheme = "parlavista";
  static constexpr const char* kHost = "app";

  // Creates window `main`, injects the scripts, loads the page, runs `setup`
  // and then the event loop until window `main` closes. Throws HostError when
  // the application cannot be built. When the web view's page process (or the
  // process that loads for it) ends, the shell writes one line with the
  // reason to standard error and loads the page again in the same window, its
  // place, size, stacking and visibility unchanged, then calls
  // `onPageRestarted`; once PageRestartBudget gives up, the window shows a
  // static message (viewStoppedText) whose button starts the program afresh
  // with the arguments it was started with. The hotkeys keep working.
  virtual void run(const StartupData& data, Bridge& bridge, const std::function<void()>& setup) = 0;

  // A JavaScript expression that evaluates, in the page, to the bridge's
  // transport: {send(text), onMessage(receive)} carrying message texts to
  // Bridge::handle and its replies back (see bridge.js), or null where the
  // page may not reach the host.
  virtual std::string bridgeTransportScript() const = 0;
};

struct ShellOptions {
  // Hand the web view to WebKit's WebDriver (automation allowed; closing the
  // view ends the program).
  bool automation = false;
};

// Connects to the display. Throws HostError when there is none.
std::unique_ptr<DesktopShell> createDesktopShell(int& argc, char**& argv, const ShellOptions& options);

// The platform's global-hotkey service, created with no hotkeys.
std::unique_ptr<GlobalHotkeys> createGlobalHotkeys();

// Single instance: the first process of an application id holds a lock that
// vanishes with it (even after a crash); later ones hand over to it.
class SingleInstance {
 public:
  virtual ~SingleInstance() = default;
  // Starts answering later launches on the event loop: each one calls
  // `onSecondLaunch` on the event-loop thread.
  virtual void listen(Application& app, std::function<void()> onSecondLaunch) = 0;
};

// Null when another process of `appId` already runs: this launch's arguments
// and working directory have been handed to it, and the caller ends with 0.
std::unique_ptr<SingleInstance> acquireSingleInstance(const std::string& appId, int argc, char** argv);

// The user's configuration folder (on Linux $XDG_CONFIG_HOME, else ~/.config).
std::filesystem::path userConfigFolder();

// Runs `task` on a new thread with the given stack size and waits for it.
// Rethrows what the task throws.
void runOnThreadWithStack(std::size_t stackBytes, const std::function<void()>& task);

// Hands the memory the allocator holds free (left by work that built large
// structures and dropped its temporaries) back to the system, where the
// platform's allocator keeps it otherwise.
void releaseFreeMemory();

}  // namespace parlavista::host

// parlavista: the desktop overlay. Starts the services in order, builds the
// start-up data, opens window `main` with the page and runs the event loop.
#include <parlavista/engine_functions.h>
#include "bridge.h"
#include "desktop_shell.h"
#include "host_events.h"
#include "host_settings.h"
#include "packed_assets.h"
#include "packed_dataset_source.h"
#include "window_commands.h"

#include "parlavista/json.h"
#include "parlavista/lexicon.h"
#include "parlavista/services.h"

#include <cstring>
#include <iostream>
#include <optional>
#include <string_view>
#include <thread>

namespace parlavista::embedded {
std::optional<std::string_view> parlavista_host_core_file(std::string_view name);
}

namespace {

using namespace parlavista;
using namespace parlavista::host;

constexpr const char* kApplicationId = "app.corvanell.parlavista";
constexpr std::size_t kStartupStackBytes = 8u * 1024u * 1024u;

[[noreturn]] void fatal(std::string_view what) {
  std::cerr << "parlavista: " << what << std::endl;
  std::exit(1);
}

std::string embeddedScript(std::string_view name) {
  const auto text = parlavista::embedded::parlavista_host_core_file(name);
  if (!text) throw HostError(HostErrorCode::MissingAsset, "missing embedded script " + std::string(name));
  return std::string(*text);
}

std::string jsonNames(const std::vector<std::string>& names) {
  std::string out = "[";
  for (const std::string& name : names) {
    if (out.size() > 1) out += ',';
    parlavista::appendJsonString(out, name);
  }
  return out + "]";
}

// The bridge script, called with the shell's transport, the engine function
// names and the host's method names, then the drag-region behaviour.
std::vector<std::string> pageScripts(std::string_view transport, const std::vector<std::string>& engineFunctions,
                                     const std::vector<std::string>& hostMethods) {
  return {embeddedScript("bridge.js") + "(\n" + std::string(transport) + ",\n" + jsonNames(engineFunctions) + ",\n" +
              jsonNames(hostMethods) + ");\n",
          embeddedScript("drag_region.js")};
}

// `parlavista --version` and `parlavista --help` answer on standard output
// and end before any service starts, so they need no display. Every other
// argument is left alone: the program takes no options of its own.
constexpr std::string_view kHelp =
    "Usage: parlavista [--help | --version]\n"
    "Opens the Parlavista translator overlay: one always-on-top window; Alt+T hides and shows it,\n"
    "and launching parlavista again brings the running window back. The engine from the command\n"
    "line is parlavista-cli.\n";

std::optional<std::string_view> informationRequest(int argc, char** argv) {
  if (argc != 2) return std::nullopt;
  const std::string_view option = argv[1];
  if (option == "--version") return "parlavista " PARLAVISTA_VERSION "\n";
  if (option == "--help") return kHelp;
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  if (const auto answer = informationRequest(argc, argv)) {
    std::cout << *answer;
    return std::cout.flush() ? 0 : 1;
  }

  // --automation: driven by WebKit's WebDriver (tests). Not single-instance.
  const bool automation = argc > 1 && std::strcmp(argv[1], "--automation") == 0;

  // 1. Services, in order. A second launch hands over here and ends before
  //    anything is built.
  std::unique_ptr<SingleInstance> singleInstance;
  if (!automation) {
    try {
      singleInstance = acquireSingleInstance(kApplicationId, argc, argv);
      if (!singleInstance) return 0;
    } catch (const HostError& e) {
      std::cerr << "parlavista: " << e.what() << " (running without single-instance)" << std::endl;
    }
  }

  std::unique_ptr<DesktopShell> shell;
  try {
    shell = createDesktopShell(argc, argv, {.automation = automation});
  } catch (const std::exception& e) {
    fatal(e.what());
  }
  if (singleInstance) singleInstance->listen(*shell, [&shell] { revealMainWindow(*shell); });
  const std::unique_ptr<GlobalHotkeys> hotkeys = createGlobalHotkeys();

  // 2. Start-up data, built on its own thread with a large stack.
  //    The services (lexicon read from the packed datasets, machine-translation
  //    client and cache) live until the process ends.
  //    The player's settings are read here too: the window opens where it
  //    was left when remembering is on.
  EngineRegistry engine;
  EngineRegistry hostMethods;
  HostEvents events;
  SettingsStore settingsStore(userConfigFolder() / "parlavista" / "settings.json");
  StartupData startup;
  std::unique_ptr<parlavista::Services> services;
  std::unique_ptr<HostSettings> settings;
  try {
    runOnThreadWithStack(kStartupStackBytes, [&] {
      startup.assets = &packedAssets();
      services = std::make_unique<parlavista::Services>(parlavista::ServicesOptions{
          .datasets = std::make_shared<PackedDatasetSource>(*startup.assets), .warn = nullptr, .mt = {}});
      registerEngineFunctions(engine, *services);
      settings =
          std::make_unique<HostSettings>(settingsStore, *shell, *hotkeys, events, services->mtClient(), std::cerr);
      settings->load(startup.window);
      registerHostMethods(hostMethods, *settings, events);
      startup.onWindowSettled = [&settings = *settings](int x, int y, int width, int height) {
        settings.windowSettled({x, y, width, height});
      };
      startup.pageScripts = pageScripts(shell->bridgeTransportScript(), engine.names(), hostMethods.names());
    });
  } catch (const std::exception& e) {
    fatal(std::string("cannot build the start-up data: ") + e.what());
  }
  // The lexicon and the indexes of the first translation are prepared once
  // the page has loaded, so that the player's first line is not the one that
  // waits for them, while the page's first frame has both processor cores.
  // Engine calls that come first do the same one-time work themselves (and
  // share it with this thread), so a line translated before then waits only
  // for what it needs.
  startup.onPageLoaded = [&services = *services] {
    std::thread([&services] {
      try {
        services.prepareTranslation();
        // The loads and index builds leave their temporaries freed but held.
        releaseFreeMemory();
      } catch (const std::exception& e) {
        std::cerr << "parlavista: preparing the translation failed: " << e.what() << '\n';
      }
    }).detach();
  };

  // A page loaded again after its process ended starts as a fresh page does,
  // and is told so by an event. A call the ended page left waiting is dropped
  // first, or the event would go to it.
  startup.onPageRestarted = [&events] {
    events.pageEnded();
    events.emit(std::string(kViewRestartedEvent));
  };
  startup.interfaceLanguage = [&settings = *settings] { return settings.interfaceLanguage(); };

  // 3. The application: window `main`, the page, then the hotkeys and the
  //    settings that need the window.
  try {
    Bridge bridge(*shell, engine, &hostMethods);
    shell->run(startup, bridge, [&] {
      registerVisibilityHotkey(*shell, *hotkeys, std::cerr);
      settings->applyToRunningProgram();
    });
    // Window `main` has closed: end now. Engine calls still running (a
    // machine-translation answer whose body trickles in is not bounded) must not
    // keep a windowless process alive holding the single-instance lock, and
    // there is nothing to save.
    std::cout.flush();
    std::cerr.flush();
    std::_Exit(0);
  } catch (const std::exception& e) {
    fatal(std::string("cannot run the application: ") + e.what());
  }
}

#include "browser_host.h"

#include "desktop_shell.h"
#include "host_events.h"
#include "host_settings.h"
#include "settings_store.h"

#include "parlavista/engine_functions.h"
#include "parlavista/services.h"

#include <mutex>

namespace parlavista::serve {

namespace {

// No event loop and no window: the settings find no window to apply to, and
// a posted task runs at once.
class BrowserApplication final : public host::Application {
 public:
  host::HostWindow* findWindow(std::string_view) override { return nullptr; }
  void post(std::function<void()> task) override { task(); }
};

// A browser page has no global hotkey.
class NoHotkeys final : public host::GlobalHotkeys {
 public:
  void registerHotkey(const host::Hotkey&, Handler) override {
    throw host::HostError(host::HostErrorCode::WindowState, "no global hotkey for a page in a browser");
  }
  void unregisterHotkey(const host::Hotkey&) override {}
};

}  // namespace

struct BrowserHost::Impl {
  Impl(Services& services, std::filesystem::path file, std::ostream& errors)
      : store(std::move(file)), settings(store, application, hotkeys, events, services.mtClient(), errors) {
    registerEngineFunctions(engine, services);
    host::MainWindowSettings noWindow;
    settings.load(noWindow);
    hostMethods.addAsync("readSettings",
                         [this](const FunctionParams&, EngineReply reply) { reply.resolve(settings.readJson()); });
    hostMethods.addAsync("writeSettings", [this](const FunctionParams& params, EngineReply reply) {
      reply.resolve(settings.write(params));
    });
  }

  BrowserApplication application;
  NoHotkeys hotkeys;
  host::HostEvents events;
  host::SettingsStore store;
  host::HostSettings settings;
  EngineRegistry engine;
  EngineRegistry hostMethods;
  // The settings are read and written one call at a time.
  std::mutex settingsMutex;
};

BrowserHost::BrowserHost(Services& services, std::filesystem::path settingsFile, std::ostream& errors)
    : impl_(std::make_unique<Impl>(services, std::move(settingsFile), errors)) {}

BrowserHost::~BrowserHost() = default;

void BrowserHost::call(std::string method, std::string paramsJson, Answer answer) {
  const bool engineCall = method.starts_with("engine.");
  const std::string_view name = std::string_view(method).substr(method.find('.') + 1);
  const EngineRegistry& table = engineCall ? impl_->engine : impl_->hostMethods;
  if (!table.has(name)) {
    // As the desktop bridge answers a name it does not know.
    answer(false, "unknown method \"" + method + "\"");
    return;
  }
  EngineReply reply(answer);
  std::unique_lock<std::mutex> settingsLock;
  if (!engineCall) settingsLock = std::unique_lock(impl_->settingsMutex);
  try {
    // An engine function that waits on the network only starts here and
    // answers when its work ends; the others answer before call() returns.
    table.call(name, paramsJson, reply);
  } catch (const std::exception& e) {
    reply.reject(e.what());
  } catch (...) {
    reply.reject("internal error");
  }
}

std::filesystem::path settingsFile() { return userConfigFolder() / "parlavista" / "settings.json"; }

}  // namespace parlavista::serve

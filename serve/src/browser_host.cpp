#include "browser_host.h"

#include "bridge.h"
#include "desktop_shell.h"
#include "host_events.h"
#include "host_settings.h"
#include "settings_store.h"

#include "parlavista/json.h"
#include "parlavista/services.h"

#include <mutex>

namespace parlavista::serve {

namespace {

// No event loop and no window: a task posted from a bridge worker runs there
// and then (the answers only hand text to a waiting request).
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

constexpr std::string_view kSuccessPrefix = "{\"id\":1,\"ok\":true,\"result\":";
constexpr std::string_view kErrorPrefix = "{\"id\":1,\"ok\":false,\"error\":";

}  // namespace

struct BrowserHost::Impl {
  Impl(Services& services, std::filesystem::path file, std::ostream& errors)
      : store(std::move(file)), settings(store, application, hotkeys, events, services.mtClient(), errors) {
    host::registerEngineFunctions(engine, services);
    host::MainWindowSettings noWindow;
    settings.load(noWindow);
    hostMethods.addAsync("readSettings", [this](const host::BridgeParams&, host::EngineReply reply) {
      reply.resolve(settings.readJson());
    });
    hostMethods.addAsync("writeSettings", [this](const host::BridgeParams& params, host::EngineReply reply) {
      reply.resolve(settings.write(params));
    });
    bridge = std::make_unique<host::Bridge>(application, engine, &hostMethods);
  }

  BrowserApplication application;
  NoHotkeys hotkeys;
  host::HostEvents events;
  host::SettingsStore store;
  host::HostSettings settings;
  host::EngineRegistry engine;
  host::EngineRegistry hostMethods;
  // The bridge expects its calls from one thread at a time (the desktop
  // program's event loop); the settings calls run inside handle().
  std::mutex bridgeMutex;
  std::unique_ptr<host::Bridge> bridge;
};

BrowserHost::BrowserHost(Services& services, std::filesystem::path settingsFile, std::ostream& errors)
    : impl_(std::make_unique<Impl>(services, std::move(settingsFile), errors)) {}

BrowserHost::~BrowserHost() = default;

void BrowserHost::call(std::string method, std::string paramsJson, Answer answer) {
  std::string message = "{\"id\":1,\"method\":";
  appendJsonString(message, method);
  message += ",\"params\":" + paramsJson + "}";
  // The bridge's reply is {"id":1,"ok":true,"result":R} or
  // {"id":1,"ok":false,"error":"message"}: R is passed on byte for byte.
  std::lock_guard lock(impl_->bridgeMutex);
  impl_->bridge->handle(message, [answer = std::move(answer)](std::string reply) {
    if (reply.starts_with(kSuccessPrefix) && reply.ends_with('}')) {
      answer(true, reply.substr(kSuccessPrefix.size(), reply.size() - kSuccessPrefix.size() - 1));
      return;
    }
    std::string message = "the engine gave no answer";
    simdjson::dom::parser parser;
    std::string_view error;
    if (reply.starts_with(kErrorPrefix) && parser.parse(reply)["error"].get(error) == simdjson::SUCCESS)
      message = std::string(error);
    answer(false, std::move(message));
  });
}

std::filesystem::path settingsFile() { return userConfigFolder() / "parlavista" / "settings.json"; }

}  // namespace parlavista::serve

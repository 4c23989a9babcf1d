// parlavista-cli serve: the page and the engine's functions on loopback, for a
// browser (a Windows player, a second screen).
#include "browser_host.h"
#include "cli_io.h"
#include "loopback_server.h"
#include "packed_assets.h"
#include "packed_dataset_source.h"
#include "request_checks.h"

#include <parlavista/services.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <iostream>
#include <thread>

namespace parlavista::cli {

namespace {

// A signal handler may portably write little more than a volatile sig_atomic_t, so the handler
// only sets this flag and the loop in serve does the actual stopping.
volatile std::sig_atomic_t interrupted = 0;
extern "C" void onInterrupt(int) { interrupted = 1; }

struct ServeOptions {
  int port = 0;
  bool open = false;
};

void serve(Services& services, const ServeOptions& options) {
  // Declared before the server because the server's callback refers to it: locals are destroyed in
  // reverse order, so the server goes first.
  serve::BrowserHost browserHost(services, serve::settingsFile(), std::cerr);
  serve::LoopbackServer server(
      host::packedAssets(),
      [&browserHost](std::string method, std::string params, serve::Answer answer) {
        browserHost.call(std::move(method), std::move(params), std::move(answer));
      },
      serve::newToken());
  // Binding comes before the thread starts and before the address is printed, since port 0 leaves
  // the choice of port to this step.
  server.bind(options.port);
  std::signal(SIGINT, onInterrupt);
  std::signal(SIGTERM, onInterrupt);
  std::thread serving([&server] { server.run(); });
  std::cout << server.pageUrl() << std::endl;
  if (options.open) {
    // A browser that fails to open is only reported. An exception leaving this function here would
    // destroy a thread still joinable, which ends the program.
    try {
      serve::openInBrowser(server.pageUrl());
    } catch (const std::exception& e) {
      std::cerr << "parlavista-cli: " << e.what() << " (open the address above by hand)\n";
    }
  }
  // The lexicon and the indexes of the first translation, prepared while the page loads.
  std::thread([&services] {
    // An exception that escaped a thread's function would terminate the whole program, so a failed
    // preparation is only reported.
    try {
      services.prepareTranslation();
    } catch (const std::exception& e) {
      std::cerr << "parlavista-cli: preparing the translation failed: " << e.what() << '\n';
    }
  }).detach();
  while (!interrupted) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // The join waits for run to return, so the stop has to come first.
  server.stop();
  serving.join();
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}

}  // namespace

void registerServeCommands(CLI::App& app, std::function<void()>& action) {
  // Shared ownership keeps the options alive after this function returns: CLI11 writes into them
  // while parsing, and the stored action reads them later.
  auto options = std::make_shared<ServeOptions>();
  CLI::App* sub = app.add_subcommand(
      "serve", "Serve the page and the engine on 127.0.0.1 for a browser until Ctrl+C; prints the address to open");
  sub->add_option("--port", options->port, "Port to listen on (default: a free one)")->check(CLI::Range(0, 65535));
  sub->add_flag("--open", options->open, "Open the address in the default browser");
  sub->callback([&action, options] {
    action = [options] {
      // The lexicon comes from the datasets packed into the program, as in the desktop program.
      ServicesOptions servicesOptions;
      servicesOptions.datasets = std::make_shared<host::PackedDatasetSource>(host::packedAssets());
      Services services(std::move(servicesOptions));
      serve(services, *options);
    };
  });
}

}  // namespace parlavista::cli

// bridge-call: runs one engine function of the bridge without a window and
// prints its result exactly as the bridge puts it in its reply.
//
//   bridge-call ASSETS_DIR FUNCTION PARAMS_JSON
//
// The lexicon is read from ASSETS_DIR; the machine-translation endpoint comes
// from the environment, as in the program.
#include "engine_registry.h"

#include "parlavista/lexicon.h"
#include "parlavista/services.h"

#include <simdjson.h>

#include <future>
#include <iostream>
#include <memory>
#include <utility>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: bridge-call ASSETS_DIR FUNCTION PARAMS_JSON\n";
    return 2;
  }
  parlavista::ServicesOptions options;
  options.datasets = std::make_shared<parlavista::FolderDatasetSource>(argv[1]);
  parlavista::Services services(std::move(options));
  parlavista::host::EngineRegistry registry;
  parlavista::host::registerEngineFunctions(registry, services);
  const parlavista::host::EngineFunction* function = registry.find(argv[2]);
  const parlavista::host::AsyncEngineFunction* asyncFunction = registry.findAsync(argv[2]);
  if (!function && !asyncFunction) {
    std::cerr << "bridge-call: no engine function " << argv[2] << '\n';
    return 2;
  }
  simdjson::dom::parser parser;
  simdjson::dom::element params;
  if (parser.parse(std::string(argv[3])).get(params) != simdjson::SUCCESS) {
    std::cerr << "bridge-call: parameters are not JSON\n";
    return 2;
  }
  std::promise<std::pair<bool, std::string>> answer;
  try {
    if (function) {
      answer.set_value({true, (*function)(parlavista::host::BridgeParams(params))});
    } else {
      (*asyncFunction)(parlavista::host::BridgeParams(params),
                       parlavista::host::EngineReply([&answer](bool ok, std::string text) {
                         answer.set_value({ok, std::move(text)});
                       }));
    }
  } catch (const std::exception& e) {
    std::cerr << "bridge-call: " << e.what() << '\n';
    return 1;
  }
  const auto [ok, text] = answer.get_future().get();
  if (!ok) {
    std::cerr << "bridge-call: " << text << '\n';
    return 1;
  }
  std::cout << text << '\n';
  return 0;
}

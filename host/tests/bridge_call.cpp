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

#include <iostream>
#include <memory>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: bridge-call ASSETS_DIR FUNCTION PARAMS_JSON\n";
    return 2;
  }
  parlavista::Services services(
      parlavista::ServicesOptions{.datasets = std::make_shared<parlavista::FolderDatasetSource>(argv[1])});
  parlavista::host::EngineRegistry registry;
  parlavista::host::registerEngineFunctions(registry, services);
  const parlavista::host::EngineFunction* function = registry.find(argv[2]);
  if (!function) {
    std::cerr << "bridge-call: no engine function " << argv[2] << '\n';
    return 2;
  }
  simdjson::dom::parser parser;
  simdjson::dom::element params;
  if (parser.parse(std::string(argv[3])).get(params) != simdjson::SUCCESS) {
    std::cerr << "bridge-call: parameters are not JSON\n";
    return 2;
  }
  try {
    std::cout << (*function)(parlavista::host::BridgeParams(params)) << '\n';
  } catch (const std::exception& e) {
    std::cerr << "bridge-call: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

// bridge-call: runs one engine function of the bridge without a window and
// prints its result exactly as the bridge puts it in its reply.
//
//   bridge-call ASSETS_DIR FUNCTION PARAMS_JSON
//
// The lexicon is read from ASSETS_DIR; the machine-translation endpoint comes
// from the environment, as in the program.
#include <parlavista/engine_functions.h>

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
  parlavista::ServicesOptions options;
  options.datasets = std::make_shared<parlavista::FolderDatasetSource>(argv[1]);
  parlavista::Services services(std::move(options));
  parlavista::EngineRegistry registry;
  parlavista::registerEngineFunctions(registry, services);
  if (!registry.has(argv[2])) {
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
    std::cout << registry.callAndWait(argv[2], argv[3]) << '\n';
  } catch (const std::exception& e) {
    std::cerr << "bridge-call: " << e.what() << '\n';
    return 1;
  }
  return 0;
}

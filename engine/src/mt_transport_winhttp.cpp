// The machine-translation client's HTTP transport on Windows: WinHTTP, the
// system's own HTTP client. Until it is written here, every request fails as
// when the network library cannot be loaded, so that the rest of the program
// (the offline translation, the lexicon) builds and runs on Windows.
#include "mt_transport.h"

#include "parlavista/engine_error.h"

namespace parlavista::detail {

FetchOutcome fetch(MtClient::Shared&, const std::string&, const MtClientOptions&) {
  const EngineError unavailable(EngineErrorCode::NetworkUnavailable, "no HTTP transport on this system yet");
  return networkFailure(unavailable.what());
}

void prepareTransport() noexcept {}

}  // namespace parlavista::detail

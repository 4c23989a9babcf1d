// The machine-translation answer reader on any body.
#include <parlavista/mt_client.h>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  (void)parlavista::parseMtAnswer(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}

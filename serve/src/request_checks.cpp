/*
 * Makes the run's token and decides whether a request may proceed. checkRequest tests host, then
 * origin, then token, and returns the first refusal.
 */
#include "request_checks.h"

#include <array>
#include <cstdint>
#include <random>

namespace parlavista::serve {

std::string newToken() {
  std::random_device device;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 4; ++i) {
    std::uint32_t word = device();
    // Takes the lowest four bits first, so 0x1234abcd gives "dcba4321"; four words of eight digits
    // make 32.
    for (int j = 0; j < 8; ++j, word >>= 4) token += kHex[word & 0xf];
  }
  return token;
}

namespace {

// Matches the whole authority, so a name without the port or with a longer suffix fails.
bool namesThisServer(std::string_view authority, int port) {
  const std::string suffix = ":" + std::to_string(port);
  return authority == "127.0.0.1" + suffix || authority == "localhost" + suffix;
}

// Compares without stopping at the first difference, so that the time taken
// says nothing about how much of a guess was right.
bool sameToken(std::string_view given, std::string_view token) {
  // Guards the indexing below; only the length can end the comparison early.
  if (given.size() != token.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < token.size(); ++i) difference |= static_cast<unsigned char>(given[i] ^ token[i]);
  return difference == 0;
}

}  // namespace

std::optional<Refusal> checkRequest(const RequestFacts& request, int port, std::string_view token) {
  if (!request.host || !namesThisServer(*request.host, port))
    return Refusal{421, "this server answers only to 127.0.0.1:" + std::to_string(port) +
                            " and localhost:" + std::to_string(port)};
  if (request.origin) {
    const std::string_view origin = *request.origin;
    if (!origin.starts_with("http://") || !namesThisServer(origin.substr(7), port))
      return Refusal{403, "requests from another page are refused"};
  }
  // Page assets need no token, because the page must load before its script can read the token
  // from the fragment.
  if (request.path.starts_with("/api/") && (!request.token || !sameToken(*request.token, token)))
    return Refusal{403, "missing or wrong token: open the address parlavista-cli serve printed"};
  return std::nullopt;
}

}  // namespace parlavista::serve

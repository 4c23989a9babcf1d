// Who may call the loopback server. Any web page the player visits can send
// requests to 127.0.0.1, and DNS rebinding can point a remote name there, so
// every request names this server in its Host header, a request from another
// page's origin is refused, and every /api/ call carries the run's token in a
// header (never a cookie, which the browser would attach for other pages too).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace parlavista::serve {

// The header that carries the run's token on /api/ requests.
inline constexpr const char* kTokenHeader = "X-Parlavista-Token";

// The largest request body read; a larger one is refused with 413.
inline constexpr std::size_t kMaxRequestBody = std::size_t{1} << 20;

// What a refused request is answered: its status and a one-line reason.
struct Refusal {
  int status = 0;
  std::string message;
};

// The parts of a request the checks read; a header the request lacks is nothing.
struct RequestFacts {
  std::string_view path;
  std::optional<std::string_view> host;
  std::optional<std::string_view> origin;
  std::optional<std::string_view> token;
};

// A fresh random token: 32 lower-case hex digits (128 bits).
std::string newToken();

// Checks a request to the server listening on 127.0.0.1:`port` whose run
// token is `token`. Every path: the Host header must be "127.0.0.1:<port>" or
// "localhost:<port>", and an Origin header, when present, must be
// "http://127.0.0.1:<port>" or "http://localhost:<port>". Paths under /api/
// also need the token header, equal to `token`. Nothing when the request may
// go on.
std::optional<Refusal> checkRequest(const RequestFacts& request, int port, std::string_view token);

}  // namespace parlavista::serve

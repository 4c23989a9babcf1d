// mt-transport-probe: one GET through the platform's HTTP transport (libcurl
// on Linux, WinHTTP on Windows), for mt_transport_test.mjs.
// Usage: mt-transport-probe URL HEAD_MS BODY_MS LOW_SPEED_BYTES LOW_SPEED_MS [STOP_AFTER_MS]
// Prints "status N BYTES BODY" (the body only for a success status, at most
// 200 bytes of it) or "failure CODE MESSAGE" (CODE as mtFailureCodeName).
#include "mt_transport.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

using namespace parlavista;

int main(int argc, char** argv) {
  if (argc != 6 && argc != 7) {
    std::fputs("usage: mt-transport-probe URL HEAD_MS BODY_MS LOW_SPEED_BYTES LOW_SPEED_MS [STOP_AFTER_MS]\n", stderr);
    return 2;
  }
  MtClientOptions limits;
  limits.headTimeout = std::chrono::milliseconds(std::stol(argv[2]));
  limits.bodyTimeout = std::chrono::milliseconds(std::stol(argv[3]));
  limits.lowSpeedBytes = std::stoul(argv[4]);
  limits.lowSpeedTime = std::chrono::milliseconds(std::stol(argv[5]));
  detail::TransferStop stop;
  std::thread stopper;
  if (argc == 7) {
    stopper = std::thread([&stop, after = std::chrono::milliseconds(std::stol(argv[6]))] {
      std::this_thread::sleep_for(after);
      stop.stop();
    });
  }
  const detail::FetchOutcome outcome = detail::httpGet(stop, argv[1], limits);
  if (stopper.joinable()) stopper.join();
  if (const auto* answer = std::get_if<detail::HttpAnswer>(&outcome)) {
    std::printf("status %ld %zu %s\n", answer->status, answer->body.size(), answer->body.substr(0, 200).c_str());
  } else {
    const MtFailure& failure = std::get<MtFailure>(outcome);
    std::printf("failure %s %s\n", std::string(mtFailureCodeName(failure.code)).c_str(), failure.message.c_str());
  }
  return 0;
}

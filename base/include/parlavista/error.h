// The root of the program's error types. Each layer (engine, lexicon,
// translation, host, command line) throws one error type of its own, derived
// from Error and carrying a code from that layer's list, so that a caller can
// tell the cases apart by code and a front end that only reports catches
// Error and prints its code name and message.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace parlavista {

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string& message) : std::runtime_error(message) {}
  // The code's name in lower case with hyphens ("unknown-language"): stable,
  // for logs and scripts.
  virtual std::string_view codeName() const noexcept = 0;
};

// The error type of one layer: `Code` is the layer's list of codes and `name`
// gives each code's name.
template <typename Code, std::string_view (*name)(Code) noexcept>
class LayerError : public Error {
 public:
  LayerError(Code code, const std::string& message) : Error(message), code_(code) {}
  Code code() const { return code_; }
  std::string_view codeName() const noexcept override { return name(code_); }

 private:
  Code code_;
};

}  // namespace parlavista

// Splitting a fuzzer's bytes into the arguments of the operation under test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace parlavista::fuzz {

class Input {
 public:
  Input(const uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

  // One byte (0 when none is left).
  uint8_t byte() {
    if (rest_.empty()) return 0;
    const auto b = static_cast<uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }
  // One of `count` choices.
  std::size_t choice(std::size_t count) { return byte() % count; }
  // The text up to the next NUL (or to the end), without it.
  std::string_view field() {
    const std::size_t end = rest_.find('\0');
    const std::string_view out = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    return out;
  }
  std::string_view rest() const { return rest_; }
  bool empty() const { return rest_.empty(); }

 private:
  std::string_view rest_;
};

inline constexpr const char* kSources[] = {"auto", "fr", "en", "es", "pt"};

}  // namespace parlavista::fuzz

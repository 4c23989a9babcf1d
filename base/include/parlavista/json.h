// JSON output (reading JSON goes through simdjson): string literals and a small
// writer that every result serializer uses, so that the command-line tool and
// the host bridge write the same bytes for the same result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parlavista {

// The text as a JSON string literal, quotes included. Control characters are
// escaped; other characters are written as UTF-8. Bytes that are not
// well-formed UTF-8 become U+FFFD, so the output is always valid JSON.
std::string jsonString(std::string_view utf8);
void appendJsonString(std::string& out, std::string_view utf8);

// Writes one JSON value, compact (no spaces), members in the order written.
//   JsonWriter w;
//   w.beginObject().key("total").value(3).key("results").beginArray().endArray().endObject();
//   w.str() == R"({"total":3,"results":[]})"
class JsonWriter {
 public:
  JsonWriter& beginObject();
  JsonWriter& endObject();
  JsonWriter& beginArray();
  JsonWriter& endArray();
  JsonWriter& key(std::string_view name);

  JsonWriter& value(std::string_view text);
  JsonWriter& value(const char* text) { return value(std::string_view(text)); }
  JsonWriter& value(const std::string& text) { return value(std::string_view(text)); }
  JsonWriter& value(bool flag);
  JsonWriter& value(std::int64_t number);
  JsonWriter& value(std::size_t number);
  JsonWriter& value(int number) { return value(static_cast<std::int64_t>(number)); }
  // Shortest text that reads back as the same double, as JavaScript prints it
  // for the values results hold (integers without ".0"). Not finite: null.
  JsonWriter& value(double number);
  JsonWriter& value(std::optional<std::string_view> text);
  JsonWriter& null();
  // An array of strings.
  JsonWriter& strings(const std::vector<std::string>& items);
  JsonWriter& strings(const std::vector<std::string_view>& items);
  // A value already written as JSON.
  JsonWriter& raw(std::string_view json);

  const std::string& str() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  void separate();
  std::string out_;
  std::vector<bool> first_;  // per open container: nothing written in it yet
  bool afterKey_ = false;
};

}  // namespace parlavista

/*
 * Builds JSON text by appending to one string. Commas are decided in separate(), which keys,
 * scalars and opening brackets pass through before they write; closing brackets skip it. The state
 * is a stack with one flag per open container, plus a mark that a key has just been written. Begin
 * and end calls must therefore pair up, and each key must be followed by one value.
 */
#include <parlavista/json.h>

#include <charconv>
#include <cmath>

namespace parlavista {

namespace {

// Length of the well-formed UTF-8 sequence at `s[i]`, or 0 when it is not one.
std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  const auto continuation = [&](std::size_t k) { return k < s.size() && (byte(k) & 0xC0) == 0x80; };
  // Bytes 0x80 to 0xC1 match no branch and give 0: they are continuation bytes, or leads that
  // could only start an overlong form.
  if (c >= 0xC2 && c <= 0xDF) return continuation(i + 1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (!continuation(i + 1) || !continuation(i + 2)) return 0;
    const unsigned char d = byte(i + 1);
    if (c == 0xE0 && d < 0xA0) return 0;  // overlong
    if (c == 0xED && d > 0x9F) return 0;  // surrogate
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (!continuation(i + 1) || !continuation(i + 2) || !continuation(i + 3)) return 0;
    const unsigned char d = byte(i + 1);
    if (c == 0xF0 && d < 0x90) return 0;  // overlong
    if (c == 0xF4 && d > 0x8F) return 0;  // above U+10FFFF
    return 4;
  }
  return 0;
}

}  // namespace

void appendJsonString(std::string& out, std::string_view utf8) {
  static const char* kHex = "0123456789abcdef";
  out.push_back('"');
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0x80) {
      const std::size_t length = utf8SequenceLength(utf8, i);
      if (length == 0) {
        out += "\xEF\xBF\xBD";  // U+FFFD
        // Moves on by one byte only, so a cut-off sequence such as E2 82 at the end gives two
        // replacement characters.
        ++i;
      } else {
        out.append(utf8.substr(i, length));
        i += length;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 15]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
    ++i;
  }
  out.push_back('"');
}

std::string jsonString(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() + 2);
  appendJsonString(out, utf8);
  return out;
}

void JsonWriter::separate() {
  // The comma, if needed, was written before the key, so its value takes none.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  // At top level nothing separates values, so a second one would run straight into the first.
  if (first_.empty()) return;
  if (!first_.back()) out_ += ',';
  first_.back() = false;
}

JsonWriter& JsonWriter::beginObject() {
  separate();
  out_ += '{';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::endObject() {
  out_ += '}';
  // Drops this container's flag; the parent's was already cleared when it opened, so the next
  // sibling gets a comma. With no open container, pop_back is undefined.
  first_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::beginArray() {
  separate();
  out_ += '[';
  first_.push_back(true);
  return *this;
}

JsonWriter& JsonWriter::endArray() {
  out_ += ']';
  first_.pop_back();
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
  separate();
  appendJsonString(out_, name);
  out_ += ':';
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
  separate();
  appendJsonString(out_, text);
  return *this;
}

JsonWriter& JsonWriter::value(bool flag) { return raw(flag ? "true" : "false"); }

JsonWriter& JsonWriter::value(std::int64_t number) { return raw(std::to_string(number)); }

JsonWriter& JsonWriter::value(std::size_t number) { return raw(std::to_string(number)); }

JsonWriter& JsonWriter::value(double number) {
  if (!std::isfinite(number)) return null();
  // JavaScript writes plain decimals between 1e-7 and 1e21, exponents outside.
  const double magnitude = std::fabs(number);
  const bool plain = magnitude == 0 || (magnitude >= 1e-7 && magnitude < 1e21);
  char buf[64];
  // Without the fixed format, the shortest form of 100000 would come out as 1e+05.
  const auto [end, error] = plain ? std::to_chars(buf, buf + sizeof buf, number, std::chars_format::fixed)
                                  : std::to_chars(buf, buf + sizeof buf, number);
  if (error != std::errc()) return null();
  return raw(std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

JsonWriter& JsonWriter::value(std::optional<std::string_view> text) { return text ? value(*text) : null(); }

JsonWriter& JsonWriter::null() { return raw("null"); }

JsonWriter& JsonWriter::strings(const std::vector<std::string>& items) {
  beginArray();
  for (const std::string& item : items) value(item);
  return endArray();
}

JsonWriter& JsonWriter::strings(const std::vector<std::string_view>& items) {
  beginArray();
  for (std::string_view item : items) value(item);
  return endArray();
}

// The text is appended unchecked, so it must be one complete JSON value; numbers, booleans and
// null also come through here to get their comma.
JsonWriter& JsonWriter::raw(std::string_view json) {
  separate();
  out_ += json;
  return *this;
}

}  // namespace parlavista

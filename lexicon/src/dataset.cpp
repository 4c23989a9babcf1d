// Reading lexicon datasets: one JSON object whose `entries` member is a list
// of term records.
//
// The entry list (the bulk of a 5.7 MB dataset) is read in one forward pass;
// every other value is taken as raw text and checked and compacted on its
// own, so malformed JSON anywhere in the dataset is an error.
#include "parlavista/lexicon_dataset.h"

#include "parlavista/json.h"

#include <simdjson.h>

#include <cstring>
#include <unordered_map>

namespace parlavista {

namespace {

namespace od = simdjson::ondemand;

static_assert(DatasetBuffer::kPadding >= simdjson::SIMDJSON_PADDING);

[[noreturn]] void fail(const std::string& what, simdjson::error_code error) {
  throw LexiconError(LexiconErrorCode::NotJson, what + ": " + simdjson::error_message(error));
}

template <typename T>
T take(simdjson::simdjson_result<T>&& result, const char* what) {
  T value;
  if (auto error = std::move(result).get(value))
    fail(std::string("the dataset is not valid JSON (") + what + ")", error);
  return value;
}

class Reader {
 public:
  // The value as compact JSON, checked to be well-formed.
  std::string raw(od::value value) {
    const od::json_type type = take(value.type(), "value");
    std::string_view text;
    simdjson::error_code error = simdjson::SUCCESS;
    if (type == od::json_type::object) {
      error = take(value.get_object(), "object").raw_json().get(text);
    } else if (type == od::json_type::array) {
      error = take(value.get_array(), "array").raw_json().get(text);
    } else {
      text = value.raw_json_token();
      while (!text.empty() &&
             (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
      }
    }
    if (error) fail("the dataset is not valid JSON", error);
    simdjson::dom::element element;
    if (auto domError = small_.parse(text.data(), text.size()).get(element))
      fail("the dataset is not valid JSON", domError);
    return simdjson::minify(element);
  }

  // Reads an entry list into `list`, whose store already holds the text.
  // With `onlyWithFr`, entries without a non-empty French form are read and
  // checked but not kept.
  void entries(od::value value, std::size_t textSize, EntryList& list, bool onlyWithFr) {
    od::array array;
    if (value.get_array().get(array))
      throw LexiconError(LexiconErrorCode::BadShape, "the dataset's entries member is not a list");
    list.clear();
    // Room for the entries of a typical dataset (about 300 bytes each) without
    // a counting pass; pages that stay unused are never touched.
    list.reserve(textSize / 128 + 16);
    std::size_t position = 0;
    for (auto item : array) {
      od::object object;
      if (auto error = item.get_object().get(object)) {
        if (error == simdjson::INCORRECT_TYPE) {
          throw LexiconError(LexiconErrorCode::BadShape,
                             "entry " + std::to_string(position) + " of the dataset is not an object");
        }
        fail("the dataset is not valid JSON (entry " + std::to_string(position) + ")", error);
      }
      if (position == kMaxDatasetEntries) {
        throw LexiconError(LexiconErrorCode::TooLarge,
                           "the dataset has more than " + std::to_string(kMaxDatasetEntries) + " entries");
      }
      if (std::optional<LexiconEntry> read = entry(object, list, onlyWithFr)) list.push_back(*read);
      ++position;
    }
  }

 private:
  // The text of a string value: a view into the dataset text (which the
  // list keeps) when it holds no escape, else an unescaped copy.
  static std::string_view text(od::value& value, EntryList& list) {
    std::string_view token = value.raw_json_token();
    while (!token.empty() &&
           (token.back() == ' ' || token.back() == '\t' || token.back() == '\n' || token.back() == '\r')) {
      token.remove_suffix(1);
    }
    if (token.size() >= 2 && token.front() == '"' && token.back() == '"') {
      const std::string_view inner = token.substr(1, token.size() - 2);
      if (std::memchr(inner.data(), '\\', inner.size()) == nullptr) return inner;
    }
    return list.keep(take(value.get_string(), "string"));
  }

  static bool readString(od::value& value, od::json_type type, EntryList& list, std::string_view& out) {
    if (type != od::json_type::string) return false;
    out = text(value, list);
    return true;
  }

  static bool readOptionalString(od::value& value, od::json_type type, EntryList& list,
                                 std::optional<std::string_view>& out) {
    if (type != od::json_type::string) return false;
    out = text(value, list);
    return true;
  }

  // A list of strings. A list holding anything else is kept verbatim: the
  // strings read so far are written back as JSON ahead of the rest.
  bool readStringList(od::value& value, od::json_type type, EntryList& list, std::optional<TextList>& out,
                      std::string& rawOnMismatch) {
    if (type != od::json_type::array) return false;
    items_.clear();
    bool mismatch = false;
    std::string rest;
    for (auto item : take(value.get_array(), "array")) {
      od::value element = take(std::move(item), "list item");
      if (!mismatch && take(element.type(), "list item") == od::json_type::string) {
        items_.push_back(text(element, list));
        continue;
      }
      mismatch = true;
      rest += ',';
      rest += raw(element);
    }
    if (!mismatch) {
      out = list.store().add(items_);
      return true;
    }
    rawOnMismatch = "[";
    for (std::string_view item : items_) {
      appendJsonString(rawOnMismatch, item);
      rawOnMismatch += ',';
    }
    rawOnMismatch += rest.substr(1);
    rawOnMismatch += ']';
    return false;
  }

  void keepExtra(std::string_view name, std::string json) {
    // A repeated member replaces the earlier one, as a JSON object keeps the
    // last value of a repeated name.
    auto [it, added] = extraIndex_.try_emplace(std::string(name), extra_.size());
    if (!added) {
      extra_[it->second].second = std::move(json);
      return;
    }
    extra_.emplace_back(std::string(name), std::move(json));
  }

  // A member's name, read in place unless it holds an escape.
  static std::string_view keyOf(od::field& member) {
    const char* start = reinterpret_cast<const char*>(member.key().raw());
    const char* end = start;
    while (*end != '"' && *end != '\\') ++end;
    if (*end == '"') return std::string_view(start, static_cast<std::size_t>(end - start));
    return take(member.unescaped_key(), "member name");
  }

  std::optional<LexiconEntry> entry(od::object& object, EntryList& list, bool onlyWithFr) {
    LexiconEntry entry;
    CarriedMembers carried;
    bool hasCarried = false;
    extra_.clear();
    extraIndex_.clear();
    std::size_t members = 0;
    for (auto field : object) {
      if (++members > kMaxDatasetMembers) {
        throw LexiconError(LexiconErrorCode::TooLarge,
                           "an entry of the dataset has more than " + std::to_string(kMaxDatasetMembers) + " members");
      }
      od::field member = take(std::move(field), "entry member");
      const std::string_view key = keyOf(member);
      od::value value = member.value();
      const od::json_type type = take(value.type(), "member value");
      bool read = false;
      std::string rawList;
      switch (key.empty() ? '\0' : key[0]) {
        case 'f':
          if (key == "fr") read = readString(value, type, list, entry.fr);
          break;
        case 'e':
          if (key == "en") read = readString(value, type, list, entry.en);
          else if (key == "es") read = readOptionalString(value, type, list, entry.es);
          else if (key == "evidence" && (read = readOptionalString(value, type, list, carried.evidence)))
            hasCarried = true;
          break;
        case 'p':
          if (key == "pt") read = readOptionalString(value, type, list, entry.pt);
          break;
        case 'a':
          if (key == "aliases_fr") read = readStringList(value, type, list, entry.aliases_fr, rawList);
          else if (key == "aliases_en") read = readStringList(value, type, list, entry.aliases_en, rawList);
          break;
        case 'c':
          if (key == "category") {
            read = readString(value, type, list, entry.category);
          } else if (key == "context_sensitive" && type == od::json_type::boolean) {
            entry.context_sensitive = take(value.get_bool(), "boolean");
            read = true;
          }
          break;
        case 'n':
          if (key == "note") read = readString(value, type, list, entry.note);
          break;
        case 's':
          if (key == "status") read = readOptionalString(value, type, list, carried.status);
          else if (key == "source_url") read = readOptionalString(value, type, list, carried.source_url);
          else if (key == "source_kind") read = readOptionalString(value, type, list, carried.source_kind);
          if (read) hasCarried = true;
          break;
        case 'o':
          if (key == "origin" && (read = readOptionalString(value, type, list, carried.origin))) hasCarried = true;
          break;
        default: break;
      }
      if (read) continue;
      const std::string name(key);
      keepExtra(name, rawList.empty() ? raw(value) : std::move(rawList));
    }
    if (onlyWithFr && entry.fr.empty()) return std::nullopt;
    if (!extra_.empty()) {
      auto* members =
          static_cast<RawMember*>(list.store().allocate(extra_.size() * sizeof(RawMember), alignof(RawMember)));
      for (std::size_t i = 0; i < extra_.size(); ++i) {
        new (members + i) RawMember{list.keep(extra_[i].first), list.keep(extra_[i].second)};
      }
      carried.extra = std::span<const RawMember>(members, extra_.size());
      hasCarried = true;
    }
    if (hasCarried) {
      void* place = list.store().allocate(sizeof(CarriedMembers), alignof(CarriedMembers));
      entry.carried = new (place) CarriedMembers(carried);
    }
    return entry;
  }

  simdjson::dom::parser small_;
  std::vector<std::string_view> items_;
  std::vector<std::pair<std::string, std::string>> extra_;
  std::unordered_map<std::string, std::size_t> extraIndex_;  // name -> place in extra_
};

// Walks the top-level object: the `entries` member is read into `list`
// (the last one when repeated), `onMember` gets the name and compact JSON of
// every other member.
template <typename OnMember>
void readDataset(const DatasetText& json, EntryList& list, bool onlyWithFr, OnMember&& onMember) {
  if (json->size() > kMaxDatasetBytes) {
    throw LexiconError(LexiconErrorCode::TooLarge,
                       "the dataset is larger than " + std::to_string(kMaxDatasetBytes >> 20) + " MiB");
  }
  // Entries refer to their strings in the dataset text, which the list keeps.
  list.adopt(json);
  const char* text = json->data();
  std::size_t size = json->size();
  // A byte order mark is skipped, as a browser's JSON reading of a fetched
  // file does.
  if (size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
    text += 3;
    size -= 3;
  }
  const std::size_t capacity = size + DatasetBuffer::kPadding;
  od::parser parser;
  od::document document;
  if (auto error = parser.iterate(text, size, capacity).get(document)) {
    fail("the dataset is not valid JSON", error);
  }
  od::object root;
  if (auto error = document.get_object().get(root)) {
    // Another JSON value is the wrong shape; text that does not even start
    // like one (an HTML error page) is not JSON.
    od::json_type type;
    if (error == simdjson::INCORRECT_TYPE && document.type().get(type) == simdjson::SUCCESS) {
      throw LexiconError(LexiconErrorCode::BadShape, "the dataset is not a JSON object");
    }
    fail("the dataset is not valid JSON", error);
  }
  Reader reader;
  std::size_t members = 0;
  for (auto field : root) {
    if (++members > kMaxDatasetMembers) {
      throw LexiconError(LexiconErrorCode::TooLarge,
                         "the dataset has more than " + std::to_string(kMaxDatasetMembers) + " members");
    }
    od::field member = take(std::move(field), "member");
    const std::string name(take(member.unescaped_key(), "member name"));
    od::value value = member.value();
    if (name == "entries") {
      reader.entries(value, size, list, onlyWithFr);
    } else {
      onMember(name, reader.raw(value));
    }
  }
  // Past the object's end nothing may follow.
  const char* rest = nullptr;
  if (document.current_location().get(rest) == simdjson::SUCCESS) {
    throw LexiconError(LexiconErrorCode::NotJson, "the dataset is not valid JSON: text after the object");
  }
}

}  // namespace

DatasetBuffer::DatasetBuffer(std::size_t size)
    : data_(static_cast<char*>(allocateLarge(size + kPadding))), size_(size) {
  std::memset(data_ + size, 0, kPadding);
}

DatasetBuffer::~DatasetBuffer() { freeLarge(data_); }

DatasetText makeDatasetText(std::string_view text) {
  auto out = std::make_shared<DatasetBuffer>(text.size());
  if (!text.empty()) std::memcpy(out->data(), text.data(), text.size());
  return out;
}

Dataset parseDataset(std::string_view json) { return parseDataset(makeDatasetText(json)); }
EntryList parseDatasetEntries(std::string_view json) { return parseDatasetEntries(makeDatasetText(json)); }
EntryList parseMergeCandidates(std::string_view json) { return parseMergeCandidates(makeDatasetText(json)); }

Dataset parseDataset(const DatasetText& json) {
  Dataset dataset;
  std::unordered_map<std::string, std::size_t> index;  // name -> place in members
  readDataset(json, dataset.entries, false, [&](const std::string& name, std::string raw) {
    auto [it, added] = index.try_emplace(name, dataset.members.size());
    if (!added) {
      dataset.members[it->second].json = std::move(raw);
      return;
    }
    dataset.members.push_back({name, std::move(raw)});
  });
  return dataset;
}

EntryList parseDatasetEntries(const DatasetText& json) {
  EntryList entries;
  readDataset(json, entries, false, [](const std::string&, std::string) {});
  return entries;
}

EntryList parseMergeCandidates(const DatasetText& json) {
  EntryList entries;
  readDataset(json, entries, true, [](const std::string&, std::string) {});
  return entries;
}

}  // namespace parlavista

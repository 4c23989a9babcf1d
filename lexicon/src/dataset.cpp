// Reading lexicon datasets: one JSON object whose `entries` member is a list
// of term records.
#include "parlavista/lexicon.h"

#include <simdjson.h>

namespace parlavista {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

const std::vector<std::string> kNoAliases;

std::string rawJson(element value) { return simdjson::minify(value); }

// Reads a string member; a value of another type is kept verbatim instead.
bool readString(element value, std::string& out) {
  std::string_view text;
  if (value.get_string().get(text) != simdjson::SUCCESS) return false;
  out.assign(text.data(), text.size());
  return true;
}

bool readOptionalString(element value, std::optional<std::string>& out) {
  std::string_view text;
  if (value.get_string().get(text) != simdjson::SUCCESS) return false;
  out.emplace(text);
  return true;
}

// Reads a list of strings; a list holding anything else is kept verbatim.
bool readStringList(element value, std::optional<std::vector<std::string>>& out) {
  simdjson::dom::array array;
  if (value.get_array().get(array) != simdjson::SUCCESS) return false;
  for (element item : array) {
    if (item.type() != element_type::STRING) return false;
  }
  std::vector<std::string> list;
  list.reserve(array.size());
  for (element item : array) list.emplace_back(std::string_view(item.get_string().value_unsafe()));
  out = std::move(list);
  return true;
}

void keepExtra(LexiconEntry& entry, std::string_view name, element value) {
  // A repeated member replaces the earlier one, as a JSON object keeps the
  // last value of a repeated name.
  for (RawMember& member : entry.extra) {
    if (member.name == name) {
      member.json = rawJson(value);
      return;
    }
  }
  entry.extra.push_back({std::string(name), rawJson(value)});
}

LexiconEntry readEntry(simdjson::dom::object object) {
  LexiconEntry entry;
  for (auto [key, value] : object) {
    bool read = false;
    if (key == "fr") {
      read = readString(value, entry.fr);
    } else if (key == "en") {
      read = readString(value, entry.en);
    } else if (key == "es") {
      read = readOptionalString(value, entry.es);
    } else if (key == "pt") {
      read = readOptionalString(value, entry.pt);
    } else if (key == "aliases_fr") {
      read = readStringList(value, entry.aliases_fr);
    } else if (key == "category") {
      read = readString(value, entry.category);
    } else if (key == "note") {
      read = readString(value, entry.note);
    } else if (key == "context_sensitive") {
      bool flag = false;
      read = value.get_bool().get(flag) == simdjson::SUCCESS;
      if (read) entry.context_sensitive = flag;
    } else if (key == "aliases_en") {
      read = readStringList(value, entry.aliases_en);
    } else if (key == "status") {
      read = readOptionalString(value, entry.status);
    } else if (key == "origin") {
      read = readOptionalString(value, entry.origin);
    } else if (key == "source_url") {
      read = readOptionalString(value, entry.source_url);
    } else if (key == "source_kind") {
      read = readOptionalString(value, entry.source_kind);
    } else if (key == "evidence") {
      read = readOptionalString(value, entry.evidence);
    }
    if (!read) keepExtra(entry, key, value);
  }
  return entry;
}

EntryList readEntries(element value) {
  simdjson::dom::array array;
  if (value.get_array().get(array) != simdjson::SUCCESS) {
    throw DatasetError("the dataset's entries member is not a list");
  }
  EntryList entries;
  entries.reserve(array.size());
  std::size_t position = 0;
  for (element item : array) {
    simdjson::dom::object object;
    if (item.get_object().get(object) != simdjson::SUCCESS) {
      throw DatasetError("entry " + std::to_string(position) + " of the dataset is not an object");
    }
    entries.push_back(readEntry(object));
    ++position;
  }
  return entries;
}

template <typename OnMember>
void parseObject(std::string_view json, OnMember&& onMember) {
  simdjson::dom::parser parser;
  element root;
  // The text is copied into a padded buffer by the parser.
  if (auto error = parser.parse(json.data(), json.size()).get(root); error != simdjson::SUCCESS) {
    throw DatasetError(std::string("the dataset is not valid JSON: ") + simdjson::error_message(error));
  }
  simdjson::dom::object object;
  if (root.get_object().get(object) != simdjson::SUCCESS) {
    throw DatasetError("the dataset is not a JSON object");
  }
  // A repeated `entries` member: the last one counts.
  element entries;
  bool hasEntries = false;
  for (auto [key, value] : object) {
    if (key == "entries") {
      entries = value;
      hasEntries = true;
    } else {
      onMember(key, value);
    }
  }
  if (hasEntries) onMember("entries", entries);
}

}  // namespace

const std::vector<std::string>& LexiconEntry::aliases() const {
  return aliases_fr ? *aliases_fr : kNoAliases;
}

const std::string& renderingIn(const LexiconEntry& entry, std::string_view language) {
  if (language == "fr") return entry.fr.empty() ? entry.en : entry.fr;
  if (language == "es" && entry.es && !entry.es->empty()) return *entry.es;
  if (language == "pt" && entry.pt && !entry.pt->empty()) return *entry.pt;
  return entry.en;
}

Dataset parseDataset(std::string_view json) {
  Dataset dataset;
  parseObject(json, [&](std::string_view key, element value) {
    if (key == "entries") {
      dataset.entries = readEntries(value);
      return;
    }
    for (RawMember& member : dataset.members) {
      if (member.name == key) {
        member.json = rawJson(value);
        return;
      }
    }
    dataset.members.push_back({std::string(key), rawJson(value)});
  });
  return dataset;
}

EntryList parseDatasetEntries(std::string_view json) {
  EntryList entries;
  parseObject(json, [&](std::string_view key, element value) {
    if (key == "entries") entries = readEntries(value);
  });
  return entries;
}

}  // namespace parlavista

// Merging a primary dataset with the built-in and supplementary entries.
#include "parlavista/lexicon.h"
#include "parlavista/json.h"
#include "parlavista/text.h"

#include <unordered_map>
#include <unordered_set>

namespace parlavista {

namespace {

// The receiving list followed by the incoming one, each string kept at its
// first occurrence only (exact comparison).
void unionInto(std::optional<std::vector<std::string>>& target, const std::vector<std::string>& incoming) {
  std::vector<std::string> merged;
  std::unordered_set<std::string_view> seen;
  const std::vector<std::string> existing = target ? std::move(*target) : std::vector<std::string>();
  merged.reserve(existing.size() + incoming.size());
  for (const std::vector<std::string>* list : {&existing, &incoming}) {
    for (const std::string& item : *list) {
      if (seen.insert(item).second) merged.push_back(item);
    }
  }
  target = std::move(merged);
}

bool nonEmpty(const std::optional<std::string>& value) { return value && !value->empty(); }

// The indexed entry takes from a candidate sharing its key only what it lacks:
// Spanish and Portuguese forms when its own are absent or empty, and the
// candidate's aliases appended to its own.
void absorb(LexiconEntry& into, const LexiconEntry& candidate) {
  if (nonEmpty(candidate.es) && !nonEmpty(into.es)) into.es = candidate.es;
  if (nonEmpty(candidate.pt) && !nonEmpty(into.pt)) into.pt = candidate.pt;
  if (candidate.aliases_fr && !candidate.aliases_fr->empty()) unionInto(into.aliases_fr, *candidate.aliases_fr);
  if (candidate.aliases_en && !candidate.aliases_en->empty()) unionInto(into.aliases_en, *candidate.aliases_en);
}

bool isAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::string lexiconKey(std::string_view fr) {
  if (isAscii(fr)) {
    std::string key(fr);
    for (char& c : key) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
  }
  return toLowerJs(fr);
}

Lexicon mergeLexicon(Dataset primary, EntryList supplementary) {
  EntryList builtin = buildBuiltinEntries();
  auto result = std::make_shared<EntryList>(std::move(primary.entries));
  EntryList& list = *result;
  list.reserve(list.size() + builtin.size() + supplementary.size());

  std::unordered_map<std::string, std::size_t> index;
  index.reserve(list.capacity());
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].fr.empty()) continue;
    index.insert_or_assign(lexiconKey(list[i].fr), i);  // the later duplicate is the one indexed
  }

  Lexicon lexicon;
  lexicon.composition.primary = list.size();
  auto take = [&](EntryList& candidates, std::size_t& appended) {
    for (LexiconEntry& candidate : candidates) {
      if (candidate.fr.empty()) continue;
      std::string key = lexiconKey(candidate.fr);
      auto found = index.find(key);
      if (found != index.end()) {
        // "roub" is the one key whose entry is never completed.
        if (key != "roub") absorb(list[found->second], candidate);
        continue;
      }
      index.emplace(std::move(key), list.size());
      list.push_back(std::move(candidate));
      ++appended;
    }
  };
  take(builtin, lexicon.composition.builtin);
  take(supplementary, lexicon.composition.supplementary);

  lexicon.entries = std::move(result);
  lexicon.members = std::move(primary.members);
  lexicon.origin = LexiconOrigin::Merged;
  return lexicon;
}

Lexicon builtinFallbackLexicon() {
  auto entries = std::make_shared<EntryList>(buildBuiltinEntries());
  std::string metadata = "{\"title\":";
  appendJsonString(metadata, "Dictionnaire Dofus Complet");
  metadata += ",\"version\":";
  appendJsonString(metadata, "2.0");
  metadata += ",\"description\":";
  appendJsonString(metadata, "Lexique communautaire, quêtes et avis de recherche");
  metadata += ",\"total_entries\":" + std::to_string(entries->size()) + ",\"categories\":{}}";

  Lexicon lexicon;
  lexicon.composition.builtin = entries->size();
  lexicon.entries = std::move(entries);
  lexicon.members.push_back({"metadata", std::move(metadata)});
  lexicon.origin = LexiconOrigin::BuiltinFallback;
  return lexicon;
}

}  // namespace parlavista

// The built-in entries: the base terms followed by entries made from the zone,
// class nickname, boss nickname and monster family tables; and the fallback
// lexicon made of them alone.
#include "parlavista/json.h"
#include "parlavista/lexicon_merge.h"
#include "parlavista/term_tables.h"
#include "parlavista/text.h"

namespace parlavista {

namespace {

// The first character upper-cased, the rest unchanged ("xélorium" -> "Xélorium").
std::string capitalised(std::string_view text) {
  // Reading the lead byte below needs at least one byte, so empty text leaves here.
  if (text.empty()) return std::string();
  std::size_t first = 1;
  const auto lead = static_cast<unsigned char>(text[0]);
  // The lead byte tells how many bytes the first UTF-8 character takes. "xélorium" starts with
  // 0x78, so one byte is upper-cased; a name starting with "é" (0xC3 0xA9) needs both bytes passed
  // on together, or the character would be split.
  if (lead >= 0xF0) first = 4;
  else if (lead >= 0xE0) first = 3;
  else if (lead >= 0xC0) first = 2;
  // Text cut off inside its first character would put the second substr past the end, which
  // throws.
  if (first > text.size()) first = text.size();
  return toUpperJs(text.substr(0, first)) + std::string(text.substr(first));
}

// The entry stores views only, so callers pass literals, table rows or text already kept by the
// list. Spanish and Portuguese stay unset for the caller to fill.
LexiconEntry makeEntry(std::string_view fr, std::string_view en, TextList aliases, std::string_view category,
                       std::string_view note) {
  LexiconEntry entry;
  entry.fr = fr;
  entry.en = en;
  entry.aliases_fr = aliases;
  entry.category = category;
  entry.note = note;
  entry.context_sensitive = false;
  return entry;
}

// The list under construction, with the lower-cased forms its existence tests
// compare.
class BuiltinList {
 public:
  // The three vectors grow together, so index i means the same entry in each; the category tests
  // below rely on that.
  void add(const LexiconEntry& entry) {
    keys_.push_back(lexiconKey(entry.fr));
    englishKeys_.push_back(lexiconKey(entry.en));
    entries_.push_back(entry);
  }
  bool hasKey(const std::string& key) const {
    for (const std::string& k : keys_) {
      if (k == key) return true;
    }
    return false;
  }
  // Category and key must match on the same entry, so an equal name in another category does not
  // count.
  bool hasKeyIn(std::string_view category, const std::string& key) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].category == category && keys_[i] == key) return true;
    }
    return false;
  }
  bool hasEnglishIn(std::string_view category, const std::string& englishKey) const {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].category == category && englishKeys_[i] == englishKey) return true;
    }
    return false;
  }
  std::string_view keep(std::string_view text) { return entries_.keep(text); }
  TextList keep(std::initializer_list<std::string_view> items) { return entries_.keep(items); }
  // Moves the entries out while the key vectors stay behind, so this must be the last call on the
  // list.
  EntryList take() { return std::move(entries_); }

 private:
  EntryList entries_;
  std::vector<std::string> keys_;
  std::vector<std::string> englishKeys_;
};

}  // namespace

const EntryList& BaseTermTable() {
  // Every string is constant data, so the entries need no storage of their own.
  static const EntryList table = [] {
    EntryList entries;
    entries.reserve(BaseTermRows.size());
    for (const BaseTermRow& row : BaseTermRows) {
      LexiconEntry entry = makeEntry(row.fr, row.en, row.aliases_fr, row.category, row.note);
      // An empty column leaves the optional unset instead of holding an empty string.
      if (!row.es.empty()) entry.es = row.es;
      if (!row.pt.empty()) entry.pt = row.pt;
      entries.push_back(entry);
    }
    return entries;
  }();
  return table;
}

EntryList buildBuiltinEntries() {
  BuiltinList list;
  // Base terms go in untested, duplicates included. Each later table is checked against everything
  // added before it, so the order of these loops decides which entry wins.
  for (const LexiconEntry& entry : BaseTermTable()) list.add(entry);

  for (const ZonePair& zone : ZoneTable) {
    if (list.hasKey(lexiconKey(zone.key))) continue;
    // The capitalised name is a temporary string; keep gives it storage that outlasts this
    // statement.
    list.add(makeEntry(list.keep(capitalised(zone.key)), zone.en, TextList(), "zone",
                       "Dimension divine / Région du Monde des Douze"));
  }

  for (const ClassNicknamePair& row : ClassNicknameTable) {
    // Compares English names, so when several French nicknames share one class only the first
    // listed gets an entry, and none does if the base terms already cover that class.
    if (list.hasEnglishIn("builds_and_classes", lexiconKey(row.en))) continue;
    list.add(makeEntry(list.keep(capitalised(row.key)), row.en, row.shortForms, "builds_and_classes",
                       list.keep("Classe officielle Dofus (" + std::string(row.en) + ")")));
  }

  for (const BossNicknamePair& boss : BossNicknameTable) {
    if (list.hasKey(lexiconKey(boss.key))) continue;
    list.add(makeEntry(list.keep(capitalised(boss.key)), boss.en, TextList(), "monster",
                       "Boss de donjon / Archi-monstre Dofus"));
  }

  for (const MonsterFamilyRow& row : MonsterFamilyTable) {
    const std::string pluralKey = lexiconKey(row.fr);
    // Unlike zones and bosses, families are tested within "monster" alone, so a zone of the same
    // name does not block them but a boss does.
    if (!list.hasKeyIn("monster", pluralKey)) {
      LexiconEntry entry = makeEntry(row.fr, row.en, row.shortForms, "monster",
                                     list.keep("Famille de monstres officielle (" + std::string(row.en) + ")"));
      entry.es = row.es;
      entry.pt = row.pt;
      list.add(entry);
    }
    // The singular is handled even when the plural was already present.
    if (row.fr_singular.empty()) continue;
    const std::string singularKey = lexiconKey(row.fr_singular);
    // A name spelled alike in both numbers would otherwise be tried twice.
    if (singularKey == pluralKey || list.hasKeyIn("monster", singularKey)) continue;
    const std::string_view en = row.en_singular.empty() ? row.en : row.en_singular;
    // For a singular "Bouftou" the aliases are "bouftou" and "un bouftou".
    LexiconEntry entry = makeEntry(row.fr_singular, en, list.keep({singularKey, "un " + singularKey}), "monster",
                                   list.keep("Monstre officiel (" + std::string(en) + ")"));
    entry.es = row.es_singular.empty() ? row.es : row.es_singular;
    entry.pt = row.pt_singular.empty() ? row.pt : row.pt_singular;
    list.add(entry);
  }
  return list.take();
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
  // The count must be read before the next line moves the pointer away and leaves it null.
  lexicon.composition.builtin = entries->size();
  lexicon.entries = std::move(entries);
  lexicon.members.push_back({"metadata", std::move(metadata)});
  lexicon.origin = LexiconOrigin::BuiltinFallback;
  return lexicon;
}

}  // namespace parlavista

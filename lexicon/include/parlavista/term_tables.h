// The built-in game term tables: constant, ordered, read-only vocabulary
// compiled into the program. Every consumer walks a table in its listed order;
// map tables are lists of (key, value) pairs in key order.
//
// Strings are UTF-8 with their accents and the straight apostrophe. Keys,
// short forms and term variants are lower case; forms (fr, en, es, pt) are
// written as the game writes them.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace parlavista {

class EntryList;

using TermList = std::span<const std::string_view>;

// One row of the base term table. An empty `es` or `pt` means the row has
// none (only "butin 4" and "butin 8" carry them).
struct BaseTermRow {
  std::string_view fr;
  std::string_view en;
  std::string_view es;
  std::string_view pt;
  TermList aliases_fr;
  std::string_view category;
  std::string_view note;
};

// Lower-case French zone or dimension name -> English name.
struct ZonePair {
  std::string_view key;
  std::string_view en;
};

struct ClassRow {
  std::string_view id;
  std::string_view fr;
  std::string_view en;
  std::string_view es;
  std::string_view pt;
  TermList shortForms;  // lower-case short forms and written variants
};

// Lower-case French class name -> English class name and nicknames.
struct ClassNicknamePair {
  std::string_view key;
  std::string_view en;
  TermList shortForms;  // possibly empty
};

struct BossRow {
  std::string_view fr;
  std::string_view en;
  std::string_view es;
  std::string_view pt;
  TermList terms;
};

// Lower-case French boss or archmonster name, variant or nickname -> English name.
struct BossNicknamePair {
  std::string_view key;
  std::string_view en;
};

struct MonsterFamilyRow {
  std::string_view id;
  std::string_view fr;  // plural forms
  std::string_view en;
  std::string_view es;
  std::string_view pt;
  std::string_view fr_singular;
  std::string_view en_singular;
  std::string_view es_singular;
  std::string_view pt_singular;
  TermList shortForms;
};

struct FamilyNameForm {
  std::string_view fr;
  std::string_view en;
  std::string_view es;
  std::string_view pt;
  TermList terms;
};

struct FamilyNameRow {
  FamilyNameForm plural;
  FamilyNameForm singular;
};

extern const std::array<BaseTermRow, 90> BaseTermRows;
extern const std::array<ZonePair, 23> ZoneTable;
extern const std::array<ClassRow, 19> ClassTable;
extern const std::array<ClassNicknamePair, 22> ClassNicknameTable;
extern const std::array<BossRow, 39> BossTable;
extern const std::array<BossNicknamePair, 71> BossNicknameTable;
extern const std::array<MonsterFamilyRow, 30> MonsterFamilyTable;
extern const std::array<FamilyNameRow, 30> FamilyNameTable;

// The base term table as lexicon entries (every row with `aliases_fr`,
// `category`, `note` and `context_sensitive` false), built once and shared.
const EntryList& BaseTermTable();

}  // namespace parlavista

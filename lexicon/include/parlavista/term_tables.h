// The built-in game term tables: constant, ordered, read-only vocabulary
// compiled into the program (lexicon/data/term-tables.jsonl, read the first
// time a table is used). Every consumer walks a table in its listed order; map
// tables are lists of (key, value) pairs in key order.
//
// Strings are UTF-8 with their accents and the straight apostrophe. Keys,
// short forms and term variants are lower case; forms (fr, en, es, pt) are
// written as the game writes them.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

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

class TextStore;

// Every table, as read from the term data. The rows refer to text held in
// `text`.
struct TermTables {
  TermTables();
  TermTables(TermTables&&) noexcept;
  TermTables& operator=(TermTables&&) noexcept;
  ~TermTables();

  std::unique_ptr<TextStore> text;
  std::vector<BaseTermRow> baseTerms;
  std::vector<ZonePair> zones;
  std::vector<ClassRow> classes;
  std::vector<ClassNicknamePair> classNicknames;
  std::vector<BossRow> bosses;
  std::vector<BossNicknamePair> bossNicknames;
  std::vector<MonsterFamilyRow> monsterFamilies;
  std::vector<FamilyNameRow> familyNames;
};

// Reads term table data (JSON lines, as in term-tables.jsonl). Throws
// LexiconError (BadTableData) naming the file and line of the first row that
// does not read.
TermTables parseTermTables(std::string_view text, std::string_view fileName);

// The tables compiled into the program, read once.
const TermTables& builtinTermTables();

// One built-in table, named as a constant: its rows come from
// builtinTermTables() when first asked for.
template <typename Row>
class BuiltinTable {
 public:
  using Rows = std::vector<Row>;
  constexpr explicit BuiltinTable(Rows TermTables::*rows) : rows_(rows) {}

  const Rows& rows() const { return builtinTermTables().*rows_; }
  std::size_t size() const { return rows().size(); }
  typename Rows::const_iterator begin() const { return rows().begin(); }
  typename Rows::const_iterator end() const { return rows().end(); }
  const Row& operator[](std::size_t i) const { return rows()[i]; }
  const Row& front() const { return rows().front(); }
  const Row& back() const { return rows().back(); }

 private:
  Rows TermTables::*rows_;
};

inline constexpr BuiltinTable<BaseTermRow> BaseTermRows{&TermTables::baseTerms};
inline constexpr BuiltinTable<ZonePair> ZoneTable{&TermTables::zones};
inline constexpr BuiltinTable<ClassRow> ClassTable{&TermTables::classes};
inline constexpr BuiltinTable<ClassNicknamePair> ClassNicknameTable{&TermTables::classNicknames};
inline constexpr BuiltinTable<BossRow> BossTable{&TermTables::bosses};
inline constexpr BuiltinTable<BossNicknamePair> BossNicknameTable{&TermTables::bossNicknames};
inline constexpr BuiltinTable<MonsterFamilyRow> MonsterFamilyTable{&TermTables::monsterFamilies};
inline constexpr BuiltinTable<FamilyNameRow> FamilyNameTable{&TermTables::familyNames};

// The base term table as lexicon entries (every row with `aliases_fr`,
// `category`, `note` and `context_sensitive` false), built once and shared.
const EntryList& BaseTermTable();

}  // namespace parlavista

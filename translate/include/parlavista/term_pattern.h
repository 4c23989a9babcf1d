// The pattern shapes that find a game term in chat text, written once for
// both translators, and the store of their compiled forms.
#pragma once

#include <parlavista/regex.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace parlavista {

// The shapes around a term E (the term with pattern characters escaped), all
// used with flags gi. `\b` is ASCII-only, so a term that begins with an
// accented letter matches after a space only at the very start of the text.
enum class TermShape : std::uint8_t {
  Boundary,           // (?:^|\b)E(?=\s|$|[-.,?!/])  a lexicon term or a name of the built-in tables
  Term,               // (?:^|\b)E(?=\s|$|[.,?!])    a term of the offline French and English steps
  TermBracket,        // (?:^|\b)E(?=\s|$|[.,?!\]])  a term of the offline pairs with Spanish or Portuguese
  Word,               // \bE\b                       a class nickname
  FrenchDungeon,      // dj or donjon, optionally du, de la, des, de l', d' or de, then E
  EnglishDungeon,     // E then dungeon
  SpanishDungeon,     // mazmorra or mazmo, optionally de la, del or de, then E
  PortugueseDungeon,  // calabouço, calabouco or cala, optionally do, da or de, then E
};
inline constexpr std::size_t kTermShapeCount = 8;

// The dungeon shapes, in the order the pipeline tries them.
inline constexpr std::array<TermShape, 4> kDungeonShapes = {TermShape::FrenchDungeon, TermShape::EnglishDungeon,
                                                            TermShape::SpanishDungeon, TermShape::PortugueseDungeon};

std::string termShapeSource(TermShape shape, std::string_view term);
rx::Regex termShapePattern(TermShape shape, std::string_view term);

// The Boundary shape: the term at the start of the text or after a word
// boundary, in any letter case, followed by white space, the end of the text
// or one of - . , ? ! /.
std::string termBoundaryPatternSource(std::string_view term);
rx::Regex termBoundaryPattern(std::string_view term);

// Whether a lower-cased, trimmed form reads like "niveau 200"
// (/^(?:niveau|level|nivel|n[ií]vel)\s+\d+$/i): such a form is never a term.
bool isLevelForm(std::u16string_view lowerTrimmed);

// Compiled term patterns: each is compiled the first time a line needs it and
// kept for later lines. Bounded: when full it starts over (patterns already
// handed out stay alive). May be used from any thread.
class TermPatternStore {
 public:
  std::shared_ptr<const rx::Regex> get(TermShape shape, std::string_view term);
  std::size_t size() const;

 private:
  static constexpr std::size_t kCapacity = 20000;
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  using Map = std::unordered_map<std::string, std::shared_ptr<const rx::Regex>, Hash, std::equal_to<>>;
  mutable std::mutex mutex_;
  std::array<Map, kTermShapeCount> patterns_;
  std::size_t size_ = 0;
};

// The longer names a line holds, against which a shorter name of a fixed
// table is checked before it is protected: a class, boss or family name that
// lies wholly inside a longer lexicon term rendered otherwise ("laine de
// bouftou" holds "bouftou") is left for the lexicon step, which then keeps
// the whole term. A longer term rendered as the short name itself ("un
// craqueleur" and "craqueleur" both give "Crackler") does not hold it back.
class EnclosingTerms {
 public:
  // Adds the terms to check against; run the first time a name matches, so
  // that a line without one costs nothing. It must collect from the text as
  // it stood when this object was made (capture a copy).
  using Collector = std::function<void(EnclosingTerms&)>;

  EnclosingTerms() = default;
  explicit EnclosingTerms(Collector collect) : collect_(std::move(collect)) {}

  // A term as the lexicon step finds it: its pattern (that step's shape) and
  // its rendering for the target.
  void add(std::shared_ptr<const rx::Regex> pattern, std::u16string rendering);
  // Whether the span [start, end) of `text` lies wholly inside a longer match
  // of a term whose rendering is not `rendering`.
  bool encloses(std::u16string_view text, std::size_t start, std::size_t end, std::u16string_view rendering);

 private:
  struct Term {
    std::shared_ptr<const rx::Regex> pattern;
    std::u16string rendering;
  };
  Collector collect_;
  std::vector<Term> terms_;
};

}  // namespace parlavista

// The regex layer's inner parts, shared by its three files:
//  1. regex_parse.cpp: the JavaScript source (legacy, non-Unicode grammar)
//     becomes a tree; character escapes, classes and `.` become explicit sets
//     of UTF-16 units, closed under JavaScript's case canonicalization when
//     the `i` flag is set;
//  2. regex_compile.cpp: the tree is written out as a PCRE2 pattern that uses
//     nothing whose meaning differs between the two engines (sets are written
//     as explicit ranges, `$` is end-of-input only, names become numbers),
//     then compiled by PCRE2, 16-bit, not UTF (every unit is one character,
//     as in a JavaScript string), JIT-compiled; the literals every match
//     holds are read from the tree;
//  3. regex_match.cpp: matching, replacing and replacement templates.
// Look-behinds whose branches are not of fixed length (PCRE2 only runs those)
// are checked by a callout: their body is emitted mirrored and matched,
// anchored, on the reversed subject from the mirrored position.
#pragma once

#include <parlavista/regex.h>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace parlavista::rx {

namespace detail {

constexpr std::size_t kNpos = std::u16string_view::npos;
constexpr int kInfinite = -1;

inline bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// ---------------------------------------------------------------------------
// Sets of UTF-16 units

struct Range {
  char16_t lo, hi;
};

class UnitSet {
 public:
  void add(char16_t c) { add(c, c); }
  void add(char16_t lo, char16_t hi) {
    ranges_.push_back({lo, hi});
    normalized_ = false;
  }
  void add(const UnitSet& other) {
    ranges_.insert(ranges_.end(), other.ranges_.begin(), other.ranges_.end());
    normalized_ = false;
  }
  const std::vector<Range>& ranges() {
    normalize();
    return ranges_;
  }
  bool contains(char16_t c) {
    normalize();
    auto it = std::upper_bound(ranges_.begin(), ranges_.end(), c, [](char16_t v, const Range& r) { return v < r.lo; });
    return it != ranges_.begin() && (it - 1)->hi >= c;
  }
  UnitSet complement() {
    normalize();
    UnitSet out;
    uint32_t next = 0;
    for (const Range& r : ranges_) {
      if (r.lo > next) out.ranges_.push_back({static_cast<char16_t>(next), static_cast<char16_t>(r.lo - 1)});
      next = static_cast<uint32_t>(r.hi) + 1;
    }
    if (next <= 0xFFFF) out.ranges_.push_back({static_cast<char16_t>(next), u'\xFFFF'});
    out.normalized_ = true;
    return out;
  }
  bool empty() {
    normalize();
    return ranges_.empty();
  }
  bool full() {
    normalize();
    return ranges_.size() == 1 && ranges_[0].lo == 0 && ranges_[0].hi == 0xFFFF;
  }

 private:
  void normalize() {
    if (normalized_) return;
    std::sort(ranges_.begin(), ranges_.end(), [](const Range& a, const Range& b) { return a.lo < b.lo; });
    std::vector<Range> merged;
    for (const Range& r : ranges_) {
      if (!merged.empty() && static_cast<uint32_t>(merged.back().hi) + 1 >= r.lo) {
        merged.back().hi = std::max(merged.back().hi, r.hi);
      } else {
        merged.push_back(r);
      }
    }
    ranges_ = std::move(merged);
    normalized_ = true;
  }
  std::vector<Range> ranges_;
  bool normalized_ = true;
};

// ---------------------------------------------------------------------------
// JavaScript case canonicalization (RegExp without the u flag)

struct CaseFolding {
  // For each unit with case variants: all units sharing its canonical form.
  std::unordered_map<char16_t, std::vector<char16_t>> variants;
  // Units that have variants, sorted (to close sets quickly).
  std::vector<char16_t> foldable;
  // PCRE2 character tables: C-locale types, case pairs where JavaScript folds
  // exactly two units below 256 into each other.
  std::vector<uint8_t> tables;
};
const CaseFolding& caseFolding();

// ---------------------------------------------------------------------------
// Syntax tree

struct Node {
  enum Kind { Char, Set, Start, End, WordBoundary, NotWordBoundary, Group, Look, Backref, Quant, Seq, Alt } kind;
  char16_t ch = 0;
  UnitSet set;
  int capture = 0;  // capturing group number, 0 for (?:)
  bool behind = false, negate = false;
  int ref = 0;
  int min = 0, max = 0;
  bool greedy = true;
  std::vector<std::unique_ptr<Node>> kids;

  explicit Node(Kind k) : kind(k) {}

  // Nodes come from a per-thread pool: a pattern's tree lives only while the
  // pattern is compiled, and a table's patterns are compiled one after
  // another, so the same few hundred nodes serve them all.
  static void* operator new(std::size_t size);
  static void operator delete(void* node, std::size_t size);
};
using NodePtr = std::unique_ptr<Node>;

// A parsed pattern: its tree, its number of capturing groups and its group
// names with their numbers.
struct ParsedPattern {
  NodePtr root;
  std::size_t groups = 0;
  std::vector<std::pair<std::u16string, std::size_t>> names;
};

// Parses a JavaScript pattern source; `original` (the source as written)
// names the pattern in error messages. Throws CompileError.
ParsedPattern parsePattern(std::u16string_view source, bool ignoreCase, const std::string& original);

struct LookbehindCheck;

}  // namespace detail

// ---------------------------------------------------------------------------
// Compiled form

struct Regex::Impl {
  std::string source;
  bool global = false;
  bool ignoreCase = false;
  std::size_t groups = 0;
  std::vector<std::pair<std::u16string, std::size_t>> names;
  std::string translated;  // the PCRE2 pattern
  bool anchored = false;   // matched only where a search starts (a mirrored look-behind body)

  // PCRE2's compiled pattern, made from `translated` on the first search
  // (or at once, see Regex::Compile) with its look-behind checks' patterns,
  // and matched by PCRE2's interpreter. Throws CompileError when PCRE2
  // refuses one of them.
  const pcre2_code* code() const {
    if (!compiled_.load(std::memory_order_acquire)) compile();
    return code_;
  }
  // Every match holds one of these units (the required unit PCRE2 found, with
  // its case variants under `i`); empty when PCRE2 names none.
  const std::vector<char16_t>& requiredUnits() const {
    if (!compiled_.load(std::memory_order_acquire)) compile();
    return requiredUnits_;
  }

  // A pattern is JIT-compiled only once it has been searched with a few
  // times: most rows of a table run rarely or never in a process, and
  // compiling them all to machine code cost more than all their searches.
  // The compiled copy is published here for every thread (null before, and
  // when JIT is unavailable) and matched by pcre2_jit_match, without
  // pcre2_match's checks.
  static constexpr std::uint32_t kSearchesBeforeJit = 8;
  // The pattern to match with, counting this search: the JIT-compiled copy
  // once there is one, else code().
  const pcre2_code* codeForSearch() const {
    if (pcre2_code* jitted = jitCode_.load(std::memory_order_acquire)) return jitted;
    const pcre2_code* interpreted = code();
    if (searches_.fetch_add(1, std::memory_order_relaxed) == kSearchesBeforeJit) return compileJit();
    return interpreted;
  }

  // Look-behinds checked by callout number (index + 1).
  std::vector<detail::LookbehindCheck> checks;
  // Literals one of which every match holds (see Regex::requiredLiterals).
  std::vector<std::u16string> requiredLiterals;

  // Set for a pattern of the shipped tables whose literals were worked out
  // when the program was built: its source is parsed and translated (into
  // groups, names, translated, checks) by the first compile(), not at once.
  bool parsePending = false;

  ~Impl();

 private:
  void compile() const;
  const pcre2_code* compileJit() const;

  mutable std::mutex compiling_;
  mutable std::atomic<bool> compiled_{false};
  mutable pcre2_code* code_ = nullptr;
  mutable std::vector<char16_t> requiredUnits_;
  mutable std::atomic<pcre2_code*> jitCode_{nullptr};
  mutable std::atomic<std::uint32_t> searches_{0};
};

namespace detail {

struct LookbehindCheck {
  std::unique_ptr<Regex::Impl> mirrored;  // the body, mirrored, matched anchored on the reversed subject
  bool negate = false;
};

}  // namespace detail

}  // namespace parlavista::rx

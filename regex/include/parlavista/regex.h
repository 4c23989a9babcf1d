// JavaScript-dialect regular expressions over PCRE2.
//
// Patterns are written as ECMAScript regex sources (no `u` flag) with the flags
// `g` and `i`, and behave as JavaScript's RegExp does: `\w`, `\d`, `\b` are
// ASCII-only, `\s` is JavaScript's white-space set, `i` folds case the way
// JavaScript canonicalizes characters, and look-behinds may have any length.
// Matching works on UTF-16 code units, as JavaScript strings do.
//
// Compiled patterns are immutable and may be shared between threads; no search
// position is carried from one use to the next.
#pragma once

#include <parlavista/engine_error.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace parlavista::rx {

// Raised when a pattern or its flags cannot be compiled.
class CompileError : public EngineError {
 public:
  explicit CompileError(const std::string& message) : EngineError(EngineErrorCode::RegexSyntax, message) {}
};

// One successful match: offsets in UTF-16 units into `subject`.
struct Match {
  std::u16string_view subject;
  // groups[0] is the whole match; a group that took no part has start == npos.
  struct Span {
    std::size_t start = std::u16string_view::npos;
    std::size_t end = std::u16string_view::npos;
  };
  std::vector<Span> groups;

  std::size_t index() const { return groups[0].start; }
  std::size_t end() const { return groups[0].end; }
  bool matched(std::size_t n) const { return n < groups.size() && groups[n].start != std::u16string_view::npos; }
  // The text of group n, or "" when it took no part.
  std::u16string_view group(std::size_t n) const;
  std::u16string_view whole() const { return group(0); }
};

// A computed replacement: receives the match, returns the text to insert.
using Replacer = std::function<std::u16string(const Match&)>;

class Regex {
 public:
  // The required literals of a pattern of some shipped table, worked out when
  // the program was built, into `out`; false for a pattern it does not know.
  // A library that embeds tables generates one for them.
  using KnownLiterals = bool (*)(std::string_view source, bool global, bool ignoreCase,
                                 std::vector<std::u16string>& out);

  // When PCRE2 compiles the translated pattern. The source is always parsed
  // and translated at once (Now, OnFirstUse), so a pattern JavaScript would
  // refuse, or one this layer cannot run, throws CompileError at once. PCRE2
  // itself refuses only patterns past its size limits; with OnFirstUse that
  // shows as a CompileError from the first search, which saves the work for
  // the rows of a table that never run (call compileNow to check them). A
  // pattern whose literals the build already knows (onFirstUseWith), and
  // which the build has therefore parsed and compiled in full, is not even
  // parsed before its first search.
  class Compile {
   public:
    static const Compile Now;
    static const Compile OnFirstUse;
    static constexpr Compile onFirstUseWith(KnownLiterals known) { return Compile(true, known); }

    constexpr bool deferred() const { return deferred_; }
    constexpr KnownLiterals known() const { return known_; }

   private:
    constexpr Compile(bool deferred, KnownLiterals known) : deferred_(deferred), known_(known) {}
    bool deferred_;
    KnownLiterals known_;
  };

  // Compiles a JavaScript pattern source (UTF-8) with flags drawn from "gi".
  static Regex compile(std::string_view source, std::string_view flags = "", Compile when = Compile::Now);
  // Compiles a regex literal "/source/flags".
  static Regex fromLiteral(std::string_view literal, Compile when = Compile::Now);
  // Finishes a compilation left for the first use; throws CompileError as
  // compile would have.
  void compileNow() const;

  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;
  ~Regex();

  const std::string& source() const;
  bool global() const;
  bool ignoreCase() const;
  // Number of capturing groups.
  std::size_t groupCount() const;

  // RegExp.prototype.test, always scanning from the start of the text.
  bool test(std::u16string_view text) const;
  bool test(std::string_view utf8) const;

  // The first match starting at or after `from`, or nothing. A match that
  // exceeds the engine's match limits counts as no match.
  std::optional<Match> exec(std::u16string_view text, std::size_t from = 0) const;

  // How many matches String.prototype.match would return with `g`: searches
  // from the start, each after the end of the one before (one unit further
  // after an empty match), until one fails or exceeds the match limits.
  // A caller that knows no match starts at or after `limit` passes it, and
  // no search is made from there.
  std::size_t countMatches(std::u16string_view text, std::size_t limit = std::u16string_view::npos) const;

  // String.prototype.replace: the first match, or every match with `g`
  // (advancing past empty matches). The replacement template understands
  // $1..$99, $<name>, $&, $`, $' and $$ exactly as JavaScript does.
  std::u16string replace(std::u16string_view text, std::u16string_view replacement) const;
  std::string replace(std::string_view utf8, std::string_view replacement) const;
  // Same matches, the replacement inserted as it stands (no `$` processing).
  std::u16string replaceLiteral(std::u16string_view text, std::u16string_view replacement) const;
  // Same matches, each replaced by what `fn` returns.
  std::u16string replace(std::u16string_view text, const Replacer& fn) const;

  // The same three operations, returning nothing when the pattern does not
  // match (no copy of the text is made then).
  std::optional<std::u16string> replaceIfMatched(std::u16string_view text, std::u16string_view replacement) const;
  std::optional<std::u16string> replaceLiteralIfMatched(std::u16string_view text,
                                                        std::u16string_view replacement) const;
  std::optional<std::u16string> replaceIfMatched(std::u16string_view text, const Replacer& fn) const;

  // The PCRE2 pattern the source was translated into (for diagnostics).
  const std::string& translated() const;

  // Strings, in canonical case (canonicalizeCase), one of which the
  // case-canonicalized text of every match holds, worked out from the
  // pattern's literal parts; empty when the pattern names none (a row of a
  // table can then be skipped where none of them occurs).
  const std::vector<std::u16string>& requiredLiterals() const;

  struct Impl;

 private:
  explicit Regex(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

inline constexpr Regex::Compile Regex::Compile::Now{false, nullptr};
inline constexpr Regex::Compile Regex::Compile::OnFirstUse{true, nullptr};

// JavaScript's case canonicalization of one UTF-16 unit, as flag i applies it
// (RegExp without the u flag): under i, two units match each other exactly
// when their canonical forms are equal. So a literal pattern matches under i
// at some position only if the canonicalized text holds the canonicalized
// literal there.
char16_t canonicalizeCase(char16_t unit);
std::u16string canonicalizeCase(std::u16string_view text);
// The canonical form of every unit, indexed by the unit (65,536 entries).
const char16_t* canonicalCaseTable();

// Expands a replacement template for one match (JavaScript's GetSubstitution).
std::u16string expandReplacement(const Match& match, std::u16string_view replacement,
                                 const std::vector<std::pair<std::u16string, std::size_t>>& namedGroups = {});

}  // namespace parlavista::rx

// Parsing: a JavaScript pattern source becomes a tree of units, sets,
// assertions, groups and repeats (see regex_internal.h).
#include <parlavista/per_thread.h>
#include <parlavista/text.h>

#include "regex_internal.h"

#include <algorithm>
#include <array>
#include <limits>

namespace parlavista::rx {

namespace detail {
// Each row pairs a UTF-16 unit with its canonical form, as the loops over it below read them.
// Units without a row count as their own canonical form.
extern const char16_t kJsCanonical[][2];
extern const std::size_t kJsCanonicalCount;
extern const unsigned char kPcre2CLocaleTables[];
extern const std::size_t kPcre2CLocaleTablesLength;

// Groups units by canonical form, then derives from the groups both the variant lists and PCRE2
// tables whose folding agrees with them. A function-local static is built once even when several
// threads ask at the same time.
const CaseFolding& caseFolding() {
  static const CaseFolding folding = [] {
    CaseFolding f;
    std::unordered_map<char16_t, std::vector<char16_t>> byCanon;
    for (std::size_t i = 0; i < detail::kJsCanonicalCount; ++i) {
      const char16_t unit = detail::kJsCanonical[i][0];
      const char16_t canon = detail::kJsCanonical[i][1];
      auto& members = byCanon[canon];
      // The canonical unit joins its own group here because the table need not hold a row for it.
      if (members.empty()) members.push_back(canon);
      members.push_back(unit);
    }
    for (auto& [canon, members] : byCanon) {
      // Sorting puts the smallest variant first, which the Latin-1 test below relies on. Removing
      // duplicates keeps the size equal to the number of distinct units.
      std::sort(members.begin(), members.end());
      members.erase(std::unique(members.begin(), members.end()), members.end());
      if (members.size() < 2) continue;
      for (char16_t m : members) {
        // Each member maps to the whole group, itself included, so one lookup gives the full
        // closure and no second pass is needed.
        f.variants[m] = members;
        f.foldable.push_back(m);
      }
    }
    // closeUnderCase finds its place in this list by binary search, so it must be sorted.
    std::sort(f.foldable.begin(), f.foldable.end());

    // The C locale's tables, made at build time (tools/gen_pcre2_tables.cpp).
    f.tables.assign(detail::kPcre2CLocaleTables, detail::kPcre2CLocaleTables + detail::kPcre2CLocaleTablesLength);
    // PCRE2's tables begin with 256 bytes of lower-case mappings, followed by 256 bytes that flip
    // case. The bytes after those stay as the build made them.
    uint8_t* lcc = f.tables.data();
    uint8_t* fcc = f.tables.data() + 256;
    // Both mappings start as identity, so a unit skipped by the next loop does not fold inside
    // PCRE2 at all.
    for (int c = 0; c < 256; ++c) {
      lcc[c] = static_cast<uint8_t>(c);
      fcc[c] = static_cast<uint8_t>(c);
    }
    for (int c = 0; c < 256; ++c) {
      auto it = f.variants.find(static_cast<char16_t>(c));
      // Only a pair lying wholly below 256 fits in byte tables. The list is sorted, so testing its
      // second entry covers both. pcreFoldsAlone applies the same condition, and the two must stay
      // in step.
      if (it == f.variants.end() || it->second.size() != 2 || it->second[1] >= 256) continue;
      const char16_t a = it->second[0], b = it->second[1];
      // For the pair A (65) and a (97), a holds 65 and b holds 97: the flip table sends 65 to 97
      // and 97 to 65, while the lower-case table sends both to 97.
      fcc[c] = static_cast<uint8_t>(c == a ? b : a);
      // The lower-case member of the pair is the one that is not canonical.
      lcc[c] = static_cast<uint8_t>(std::max(a, b));  // in Latin-1 the small letter has the higher code
    }
    return f;
  }();
  return folding;
}

}  // namespace detail

using namespace detail;

namespace {

// ---------------------------------------------------------------------------
// Sets of UTF-16 units

UnitSet digitSet() {
  UnitSet s;
  s.add(u'0', u'9');
  return s;
}
// These are ASCII only, as \w is in JavaScript; accented letters stay outside.
UnitSet wordSet() {
  UnitSet s;
  s.add(u'0', u'9');
  s.add(u'A', u'Z');
  s.add(u'a', u'z');
  s.add(u'_');
  return s;
}
// JavaScript's \s also takes in the line terminators and U+FEFF, so the set is spelled out here
// instead of being left to PCRE2's own notion of a space.
UnitSet spaceSet() {
  UnitSet s;
  s.add(0x09, 0x0D);
  s.add(0x20);
  s.add(0xA0);
  s.add(0x1680);
  s.add(0x2000, 0x200A);
  s.add(0x2028, 0x2029);
  s.add(0x202F);
  s.add(0x205F);
  s.add(0x3000);
  s.add(0xFEFF);
  return s;
}
// The units that a dot refuses; parseAtom uses the complement.
UnitSet lineTerminators() {
  UnitSet s;
  s.add(0x0A);
  s.add(0x0D);
  s.add(0x2028, 0x2029);
  return s;
}

const std::vector<char16_t>& canonicalTable() {
  static const std::vector<char16_t> table = [] {
    // There is one entry for each possible char16_t value, so indexing by a unit needs no range
    // check.
    std::vector<char16_t> t(0x10000);
    // Identity comes first and the listed pairs overwrite it, which leaves unlisted units
    // unchanged.
    for (std::size_t u = 0; u < t.size(); ++u) t[u] = static_cast<char16_t>(u);
    for (std::size_t i = 0; i < detail::kJsCanonicalCount; ++i)
      t[detail::kJsCanonical[i][0]] = detail::kJsCanonical[i][1];
    return t;
  }();
  return table;
}

}  // namespace

char16_t canonicalizeCase(char16_t unit) { return canonicalTable()[unit]; }

// The pointer leads to 65536 entries of a static table that is not modified once built.
const char16_t* canonicalCaseTable() { return canonicalTable().data(); }

// The mapping is unit by unit, so the result has the length of the input and an offset in one is
// valid in the other.
std::u16string canonicalizeCase(std::u16string_view text) {
  const char16_t* table = canonicalTable().data();
  std::u16string out(text.size(), u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = table[text[i]];
  return out;
}

namespace {

// Adds to `set` every case variant of every unit it holds.
void closeUnderCase(UnitSet& set) {
  const CaseFolding& f = caseFolding();
  // Variants are gathered apart because adding to `set` would change the ranges being walked.
  UnitSet extra;
  for (const Range& r : set.ranges()) {
    // The search jumps to the first foldable unit at or above r.lo, so a wide range costs only as
    // much as the foldable units inside it. For a-c it visits a, b and c and adds their capitals.
    for (auto it = std::lower_bound(f.foldable.begin(), f.foldable.end(), r.lo); it != f.foldable.end() && *it <= r.hi;
         ++it) {
      for (char16_t v : f.variants.at(*it)) extra.add(v);
    }
  }
  set.add(extra);
}

// The set of a class escape (\d \D \w \W \s \S), closed under case when
// `ignoreCase`: made once per process, as patterns use them everywhere.
const UnitSet& classEscapeSet(char16_t escape, bool ignoreCase) {
  static const std::array<UnitSet, 12> sets = [] {
    std::array<UnitSet, 12> out;
    const char16_t letters[] = {u'd', u'D', u'w', u'W', u's', u'S'};
    for (std::size_t i = 0; i < 6; ++i) {
      const char16_t c = letters[i];
      for (std::size_t fold = 0; fold < 2; ++fold) {
        UnitSet base = (c == u'd' || c == u'D') ? digitSet() : (c == u'w' || c == u'W') ? wordSet() : spaceSet();
        // The closure has to come before the complement. Otherwise a negated set could regain, as
        // a variant, a unit that the plain set excludes.
        if (fold) closeUnderCase(base);
        UnitSet set = (c == u'D' || c == u'W' || c == u'S') ? base.complement() : base;
        set.ranges();  // normalized once, here
        // Two slots go to each letter, the case-sensitive one first: \W is letter 3, so its sets
        // sit at 6 and, with case ignored, at 7.
        out[i * 2 + fold] = std::move(set);
      }
    }
    return out;
  }();
  // This order must match `letters` above. Whatever is not one of the first five is taken as \S,
  // so callers pass only these six letters.
  const std::size_t i = escape == u'd'   ? 0
                        : escape == u'D' ? 1
                        : escape == u'w' ? 2
                        : escape == u'W' ? 3
                        : escape == u's' ? 4
                                         : 5;
  return sets[i * 2 + (ignoreCase ? 1 : 0)];
}

// The unit with its case variants; made once for the units below 256 (the
// letters s and k among them), which patterns hold most.
UnitSet caseClosureOf(char16_t c) {
  auto close = [](char16_t unit) {
    UnitSet set;
    set.add(unit);
    closeUnderCase(set);
    set.ranges();  // normalized once, here
    return set;
  };
  // Units from 256 up are computed at each call; the cache covers only the lower ones.
  if (c >= 256) return close(c);
  static const std::array<UnitSet, 256> latin1 = [&] {
    std::array<UnitSet, 256> out;
    for (std::size_t u = 0; u < 256; ++u) out[u] = close(static_cast<char16_t>(u));
    return out;
  }();
  return latin1[c];
}

// Units PCRE2 folds by itself in caseless mode (pairs below 256).
bool pcreFoldsAlone(char16_t c) {
  const CaseFolding& f = caseFolding();
  auto it = f.variants.find(c);
  // A unit without variants needs no folding, so it passes too. One such as ÿ (0xFF), whose
  // capital is 0x178, fails, and charNode then writes its variants out as a set.
  return it == f.variants.end() || (it->second.size() == 2 && it->second[1] < 256);
}

// ---------------------------------------------------------------------------
// Syntax tree

NodePtr makeNode(Node::Kind k) { return std::make_unique<Node>(k); }

// The free nodes of this thread, kept up to a bound (more go back to the
// allocator) and released when the thread ends.
class NodePool {
 public:
  static constexpr std::size_t kMaxFree = 4096;
  ~NodePool() {
    // The list holds raw memory whose nodes were already destroyed, so it is released without
    // running destructors.
    for (void* node : free_) ::operator delete(node);
  }
  // Returns uninitialized memory of exactly sizeof(Node), reusing the block given back last before
  // asking the allocator.
  void* take() {
    if (free_.empty()) return ::operator new(sizeof(Node));
    void* node = free_.back();
    free_.pop_back();
    return node;
  }
  // Blocks come from the global operator new, so a node made on one thread may be given back on
  // another and simply joins that thread's list.
  void give(void* node) {
    if (free_.size() >= kMaxFree) return ::operator delete(node);
    free_.push_back(node);
  }

 private:
  std::vector<void*> free_;
};
bool isHex(char16_t c) { return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
// Expects a digit that isHex accepted; other units would give a meaningless number.
int hexValue(char16_t c) {
  if (isDigit(c)) return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return c - u'A' + 10;
}
bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// A recursive-descent parser over one cursor, pos_. Each parse method starts with the cursor on
// the first unit of its construct and leaves it just past the last. The source and the original
// text are held by reference, so both must outlive the parser.
class Parser {
 public:
  Parser(std::u16string_view src, bool ignoreCase, const std::string& original)
      : s_(src), ignoreCase_(ignoreCase), original_(original) {
    // Has to run before parse(), since the reading of \1 and \k depends on the totals it collects.
    prescan();
  }

  NodePtr parse() {
    NodePtr root = parseDisjunction();
    // The alternatives stop at a closing parenthesis without consuming it. One left over at the
    // top level therefore has no opening partner.
    if (pos_ < s_.size()) fail(s_[pos_] == u')' ? "Unmatched ')'" : "Unexpected character");
    return root;
  }

  int groupCount() const { return groupCount_; }
  const std::vector<std::pair<std::u16string, std::size_t>>& names() const { return names_; }

 private:
  // Being noreturn, it lets callers go on without a return or a break after the call.
  [[noreturn]] void fail(const std::string& why) const {
    throw CompileError("Invalid regular expression: /" + original_ + "/: " + why);
  }

  bool more() const { return pos_ < s_.size(); }
  // Past the end it gives 0, the same value as a NUL in the pattern, so code that must tell the
  // two apart also checks the length.
  char16_t peek(std::size_t ahead = 0) const { return pos_ + ahead < s_.size() ? s_[pos_ + ahead] : 0; }
  bool lookingAt(std::u16string_view text) const { return s_.substr(pos_, text.size()) == text; }

  // Counts capturing groups and collects group names before parsing, so that
  // \N can tell a back-reference from a legacy octal escape.
  void prescan() {
    bool inClass = false;
    for (std::size_t i = 0; i < s_.size(); ++i) {
      char16_t c = s_[i];
      // Skipping the escaped unit keeps \( from counting as a group and \] from closing a class.
      if (c == u'\\') {
        ++i;
        continue;
      }
      if (inClass) {
        if (c == u']') inClass = false;
        continue;
      }
      if (c == u'[') {
        inClass = true;
      } else if (c == u'(') {
        if (i + 1 < s_.size() && s_[i + 1] == u'?') {
          // A named group counts, while the lookbehinds (?<= and (?<! do not. For (a)(?:b)(?<n>c)
          // the total is 2 and hasNames_ is set.
          if (i + 2 < s_.size() && s_[i + 2] == u'<' && i + 3 < s_.size() && s_[i + 3] != u'=' && s_[i + 3] != u'!') {
            ++totalGroups_;
            hasNames_ = true;
          }
        } else {
          ++totalGroups_;
        }
      }
    }
  }

  NodePtr parseDisjunction() {
    // The node is an Alt even with a single branch, so groups and assertions hold one uniform kind
    // of child.
    NodePtr alt = makeNode(Node::Alt);
    alt->kids.push_back(parseAlternative());
    while (more() && peek() == u'|') {
      ++pos_;
      alt->kids.push_back(parseAlternative());
    }
    return alt;
  }

  NodePtr parseAlternative() {
    // An empty branch gives a Seq without children: a| has two branches, and the second matches
    // the empty string.
    NodePtr seq = makeNode(Node::Seq);
    while (more() && peek() != u'|' && peek() != u')') seq->kids.push_back(parseTerm());
    return seq;
  }

  NodePtr parseTerm() {
    const char16_t c = peek();
    // Simple assertions return without trying for a quantifier, so in ^* the star starts the next
    // term and is refused there as having nothing to repeat.
    if (c == u'^') {
      ++pos_;
      return makeNode(Node::Start);
    }
    if (c == u'$') {
      ++pos_;
      return makeNode(Node::End);
    }
    // Must be tested before parseAtom, where the escape code would read \b as the plain letter b.
    if (c == u'\\' && (peek(1) == u'b' || peek(1) == u'B')) {
      const bool word = peek(1) == u'b';
      pos_ += 2;
      return makeNode(word ? Node::WordBoundary : Node::NotWordBoundary);
    }
    if (lookingAt(u"(?=") || lookingAt(u"(?!")) {
      NodePtr look = makeNode(Node::Look);
      look->negate = peek(2) == u'!';
      pos_ += 3;
      look->kids.push_back(parseDisjunction());
      expect(u')');
      return parseQuantifier(std::move(look));  // quantifiable in the legacy grammar
    }
    if (lookingAt(u"(?<=") || lookingAt(u"(?<!")) {
      NodePtr look = makeNode(Node::Look);
      look->behind = true;
      look->negate = peek(3) == u'!';
      pos_ += 4;
      look->kids.push_back(parseDisjunction());
      expect(u')');
      if (more() && isQuantifierStart()) fail("Nothing to repeat");
      return look;
    }
    return parseQuantifier(parseAtom());
  }

  void expect(char16_t c) {
    if (!more() || peek() != c) fail(c == u')' ? "Unterminated group" : "Unexpected character");
    ++pos_;
  }

  // Reads {n}, {n,} or {n,m} at the cursor without consuming it.
  bool readBraces(std::size_t at, int& min, int& max, std::size_t& end) const {
    if (at >= s_.size() || s_[at] != u'{') return false;
    std::size_t i = at + 1;
    // Reads a run of digits from i and tells whether there was at least one. The value is clamped
    // at the largest int, so a very long number ends up over the bound checked in parseQuantifier
    // instead of overflowing.
    auto number = [&](int& out) {
      std::size_t start = i;
      long long v = 0;
      while (i < s_.size() && isDigit(s_[i])) {
        v = std::min<long long>(v * 10 + (s_[i] - u'0'), std::numeric_limits<int>::max());
        ++i;
      }
      out = static_cast<int>(v);
      return i > start;
    };
    // A lower bound is required, so {,5} is not a quantifier and its brace is read as an ordinary
    // character.
    if (!number(min)) return false;
    max = min;
    if (i < s_.size() && s_[i] == u',') {
      ++i;
      // {2,} leaves the upper bound open, {2,4} reads it, and {2} keeps the copy of min made
      // above.
      if (!number(max)) max = kInfinite;
    }
    if (i >= s_.size() || s_[i] != u'}') return false;
    end = i + 1;
    return true;
  }

  bool isQuantifierStart() const {
    const char16_t c = peek();
    if (c == u'*' || c == u'+' || c == u'?') return true;
    int a, b;
    std::size_t e;
    // A brace counts only when the whole form is well formed; the values read are thrown away.
    return readBraces(pos_, a, b, e);
  }

  NodePtr parseQuantifier(NodePtr atom) {
    if (!more()) return atom;
    int min, max;
    std::size_t end;
    const char16_t c = peek();
    if (c == u'*') {
      min = 0, max = kInfinite, end = pos_ + 1;
    } else if (c == u'+') {
      min = 1, max = kInfinite, end = pos_ + 1;
    } else if (c == u'?') {
      min = 0, max = 1, end = pos_ + 1;
    } else if (!readBraces(pos_, min, max, end)) {
      // Nothing has been consumed here, so in a{x the brace becomes the next term, which parseAtom
      // takes literally.
      return atom;
    }
    // The infinite bound is left out of the comparison, so {3,} passes while {3,2} is refused.
    if (max != kInfinite && max < min) fail("numbers out of order in {} quantifier");
    if (min > 65535 || max > 65535) fail("quantifier bound too large");
    pos_ = end;
    NodePtr q = makeNode(Node::Quant);
    q->min = min;
    q->max = max;
    // A question mark right after the quantifier makes it lazy. Any further quantifier, as in a**,
    // is left for the next term, which refuses it.
    if (more() && peek() == u'?') {
      q->greedy = false;
      ++pos_;
    }
    q->kids.push_back(std::move(atom));
    return q;
  }

  NodePtr charNode(char16_t c) {
    // PCRE2 folds by the byte tables alone, so a unit they cannot cover becomes an explicit set of
    // its variants.
    if (ignoreCase_ && !pcreFoldsAlone(c)) {
      NodePtr n = makeNode(Node::Set);
      n->set = caseClosureOf(c);
      return n;
    }
    NodePtr n = makeNode(Node::Char);
    n->ch = c;
    return n;
  }

  NodePtr setNode(UnitSet set) {
    NodePtr n = makeNode(Node::Set);
    n->set = std::move(set);
    return n;
  }

  NodePtr parseAtom() {
    const char16_t c = peek();
    switch (c) {
      case u'.': ++pos_; return setNode(lineTerminators().complement());
      case u'(': {
        NodePtr g = makeNode(Node::Group);
        if (lookingAt(u"(?:")) {
          // parseTerm has already taken the lookbehind forms, so what follows (?< here is a group
          // name.
          pos_ += 3;
        } else if (lookingAt(u"(?<")) {
          pos_ += 3;
          std::size_t close = s_.find(u'>', pos_);
          if (close == kNpos || close == pos_) fail("Invalid capture group name");
          // The name is stored with the number the group is about to receive, before the counter
          // moves.
          names_.emplace_back(std::u16string(s_.substr(pos_, close - pos_)), static_cast<std::size_t>(groupCount_ + 1));
          pos_ = close + 1;
          g->capture = ++groupCount_;
        } else if (peek(1) == u'?') {
          fail("Invalid group");
        } else {
          ++pos_;
          // The number is taken before the body is parsed, so groups count by their opening
          // parenthesis: in ((a)b) the outer one is 1 and the inner one 2.
          g->capture = ++groupCount_;
        }
        g->kids.push_back(parseDisjunction());
        expect(u')');
        return g;
      }
      case u'[': return parseClass();
      case u'\\': return parseAtomEscape();
      case u'*':
      case u'+':
      case u'?': fail("Nothing to repeat");
      case u'{': {
        int a, b;
        std::size_t e;
        // A full quantifier with no atom before it is an error, but a brace that does not form one
        // stands for itself.
        if (readBraces(pos_, a, b, e)) fail("Nothing to repeat");
        ++pos_;
        return charNode(c);
      }
      default: ++pos_; return charNode(c);
    }
  }

  // Legacy octal escape starting at the cursor (first digit 0-7).
  char16_t readLegacyOctal() {
    int value = s_[pos_++] - u'0';
    // A first digit up to 3 allows three digits and a higher one only two, which keeps the value
    // at or below 255. \101 gives 65, while \477 gives 39 followed by a literal 7.
    const int maxDigits = value <= 3 ? 3 : 2;
    for (int d = 1; d < maxDigits && more() && peek() >= u'0' && peek() <= u'7'; ++d)
      value = value * 8 + (s_[pos_++] - u'0');
    return static_cast<char16_t>(value);
  }

  // \xHH or \uHHHH at the cursor (on the letter): the unit, or the letter
  // itself when fewer hex digits follow.
  char16_t readHexEscape(int digits) {
    int value = 0;
    for (int d = 1; d <= digits; ++d) {
      if (!isHex(peek(d))) {
        // Only the letter is consumed, so the units after it are read again as ordinary ones: \x4g
        // matches x4g.
        return s_[pos_++];
      }
      value = value * 16 + hexValue(peek(d));
    }
    // Steps over the letter and its digits. For \x41 the value is 4 * 16 + 1 = 65 and the cursor
    // moves by 3.
    pos_ += digits + 1;
    return static_cast<char16_t>(value);
  }

  // Character escapes shared by atoms and classes. Returns false when the
  // escape is a class escape (\d \w \s and negations), stored in `set`.
  bool readCharacterEscape(bool inClass, char16_t& out, UnitSet& set) {
    // Callers have consumed the backslash and checked that a unit follows, so this read stays in
    // bounds.
    const char16_t c = s_[pos_];
    switch (c) {
      case u'd':
      case u'D':
      case u'w':
      case u'W':
      case u's':
      case u'S': {
        ++pos_;
        set = classEscapeSet(c, ignoreCase_);
        return false;
      }
      case u'f':
        ++pos_;
        out = 0x0C;
        return true;
      case u'n':
        ++pos_;
        out = 0x0A;
        return true;
      case u'r':
        ++pos_;
        out = 0x0D;
        return true;
      case u't':
        ++pos_;
        out = 0x09;
        return true;
      case u'v':
        ++pos_;
        out = 0x0B;
        return true;
      case u'c': {
        const char16_t next = peek(1);
        if (isAsciiLetter(next) || (inClass && (isDigit(next) || next == u'_'))) {
          pos_ += 2;
          // Keeps the low five bits: A (65) and a (97) both give 1. Digits and the underscore are
          // accepted only inside a class.
          out = static_cast<char16_t>(next % 32);
        } else {
          out = u'\\';  // the backslash stands for itself; 'c' is read next
        }
        return true;
      }
      case u'x': out = readHexEscape(2); return true;
      case u'u': out = readHexEscape(4); return true;
      case u'0':
        // \0 alone is NUL, and with a digit after it the octal reader decides: \012 is 10, while
        // \08 is NUL followed by an 8.
        if (!isDigit(peek(1))) {
          ++pos_;
          out = 0;
          return true;
        }
        out = readLegacyOctal();
        return true;
      default:
        if (c >= u'1' && c <= u'7') {
          out = readLegacyOctal();
          return true;
        }
        ++pos_;
        out = c;  // identity escape
        return true;
    }
  }

  NodePtr parseAtomEscape() {
    ++pos_;  // backslash
    if (!more()) fail("\\ at end of pattern");
    const char16_t c = peek();
    if (c >= u'1' && c <= u'9') {
      std::size_t i = pos_;
      long long n = 0;
      while (i < s_.size() && isDigit(s_[i])) n = std::min<long long>(n * 10 + (s_[i++] - u'0'), 100000);
      // The comparison uses the total from prescan, not the groups met so far, so \1(a) is a
      // back-reference. With one group, \12 falls through and is read as octal 10.
      if (n <= totalGroups_) {
        pos_ = i;
        NodePtr b = makeNode(Node::Backref);
        b->ref = static_cast<int>(n);
        return b;
      }
      if (c >= u'8') {
        ++pos_;
        return charNode(c);
      }
    }
    // In a pattern without named groups, \k falls through to the identity escape and matches the
    // letter k.
    if (c == u'k' && hasNames_) {
      if (peek(1) != u'<') fail("Invalid named reference");
      std::size_t close = s_.find(u'>', pos_ + 2);
      if (close == kNpos) fail("Invalid named reference");
      std::u16string name(s_.substr(pos_ + 2, close - pos_ - 2));
      pos_ = close + 1;
      pendingNamedRefs_.push_back(name);
      NodePtr b = makeNode(Node::Backref);
      // A negative ref marks an unresolved name: -1 stands for the first pending entry, -2 for the
      // second. Zero is never used, so the sign alone is enough to tell.
      b->ref = -static_cast<int>(pendingNamedRefs_.size());  // resolved after parsing
      return b;
    }
    char16_t ch;
    UnitSet set;
    if (!readCharacterEscape(false, ch, set)) return setNode(std::move(set));
    return charNode(ch);
  }

 public:
  // Named back-references may point forward: resolve them once all names are known.
  void resolveNamedRefs(Node& n) {
    if (n.kind == Node::Backref && n.ref < 0) {
      const std::u16string& name = pendingNamedRefs_[static_cast<std::size_t>(-n.ref - 1)];
      auto it = std::find_if(names_.begin(), names_.end(), [&](const auto& p) { return p.first == name; });
      if (it == names_.end()) fail("Invalid named capture referenced");
      n.ref = static_cast<int>(it->second);
    }
    for (auto& k : n.kids) resolveNamedRefs(*k);
  }

 private:
  // One class atom: a unit (returns true) or a class escape (returns false).
  bool parseClassAtom(char16_t& out, UnitSet& set) {
    if (!more()) fail("Unterminated character class");
    const char16_t c = s_[pos_];
    if (c != u'\\') {
      ++pos_;
      out = c;
      return true;
    }
    ++pos_;
    if (!more()) fail("\\ at end of pattern");
    const char16_t e = peek();
    // Inside a class \b is the backspace unit, not a word boundary.
    if (e == u'b') {
      ++pos_;
      out = 0x08;
      return true;
    }
    if (e == u'8' || e == u'9') {
      ++pos_;
      out = e;
      return true;
    }
    return readCharacterEscape(true, out, set);
  }

  NodePtr parseClass() {
    ++pos_;  // [
    bool negated = false;
    if (more() && peek() == u'^') {
      negated = true;
      ++pos_;
    }
    UnitSet set;
    while (true) {
      if (!more()) fail("Unterminated character class");
      if (peek() == u']') {
        ++pos_;
        break;
      }
      char16_t lo;
      UnitSet loSet;
      const bool loIsUnit = parseClassAtom(lo, loSet);
      // A hyphen just before the closing bracket is literal, as in [a-]. The length check is
      // needed because peek(1) also differs from a bracket at the end of the source.
      if (more() && peek() == u'-' && peek(1) != u']' && pos_ + 1 < s_.size()) {
        ++pos_;  // -
        char16_t hi;
        UnitSet hiSet;
        const bool hiIsUnit = parseClassAtom(hi, hiSet);
        if (loIsUnit && hiIsUnit) {
          if (lo > hi) fail("Range out of order in character class");
          set.add(lo, hi);
        } else {
          // A class escape next to '-' makes the '-' literal.
          if (loIsUnit) set.add(lo);
          else set.add(loSet);
          set.add(u'-');
          if (hiIsUnit) set.add(hi);
          else set.add(hiSet);
        }
        // The upper end of a range cannot start another one: [a-c-e] holds a to c, the hyphen and
        // e.
        continue;
      }
      if (loIsUnit) set.add(lo);
      else set.add(loSet);
    }
    // Closing before negating makes [^k] with case ignored refuse K as well. An empty class stays
    // empty, so [] matches no unit and [^] matches any.
    if (ignoreCase_) closeUnderCase(set);
    return setNode(negated ? set.complement() : std::move(set));
  }

  std::u16string_view s_;
  std::size_t pos_ = 0;
  bool ignoreCase_;
  const std::string& original_;
  // Grows as groups open during parsing, whereas totalGroups_ is final once prescan has run.
  int groupCount_ = 0;
  long long totalGroups_ = 0;
  bool hasNames_ = false;
  std::vector<std::pair<std::u16string, std::size_t>> names_;
  // One entry per \k<name>, in the order read; the position is what a negative ref encodes.
  std::vector<std::u16string> pendingNamedRefs_;
};

}  // namespace

// Throws CompileError on a syntax error. `original` serves only to quote the pattern in that
// message. Names are resolved before the tree is handed out, so callers see no negative refs.
ParsedPattern detail::parsePattern(std::u16string_view source, bool ignoreCase, const std::string& original) {
  Parser parser(source, ignoreCase, original);
  ParsedPattern out;
  out.root = parser.parse();
  parser.resolveNamedRefs(*out.root);
  out.groups = static_cast<std::size_t>(parser.groupCount());
  out.names = parser.names();
  return out;
}

void* detail::Node::operator new(std::size_t size) {
  // The pool's blocks all have the size of a Node, so a request of another size goes to the global
  // allocator. The delete below makes the same choice by size, and the two must agree.
  return size == sizeof(Node) ? perThread<NodePool>().take() : ::operator new(size);
}

void detail::Node::operator delete(void* node, std::size_t size) {
  if (size == sizeof(Node)) perThread<NodePool>().give(node);
  else ::operator delete(node);
}

}  // namespace parlavista::rx

// JavaScript-dialect regular expressions over PCRE2 (16-bit code units).
//
// A pattern goes through three steps:
//  1. parse: the JavaScript source (legacy, non-Unicode grammar) becomes a tree;
//     character escapes, classes and `.` become explicit sets of UTF-16 units,
//     closed under JavaScript's case canonicalization when the `i` flag is set;
//  2. emit: the tree is written out as a PCRE2 pattern that uses nothing whose
//     meaning differs between the two engines (sets are written as explicit
//     ranges, `$` is end-of-input only, names become numbers);
//  3. compile: PCRE2, 16-bit, not UTF (every unit is one character, as in a
//     JavaScript string), JIT-compiled.
// Look-behinds whose branches are not of fixed length (PCRE2 only runs those)
// are checked by a callout: their body is emitted mirrored and matched,
// anchored, on the reversed subject from the mirrored position.
#include <parlavista/regex.h>
#include <parlavista/text.h>

// Must precede pcre2.h: it makes names such as pcre2_compile stand for the 16-bit functions used
// below.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <mutex>
#include <unordered_map>

namespace parlavista::rx {

namespace detail {
// Pairs of a unit and its canonical form. A unit that does not appear in the first column is its
// own canonical form.
extern const char16_t kJsCanonical[][2];
extern const std::size_t kJsCanonicalCount;
extern const unsigned char kPcre2CLocaleTables[];
extern const std::size_t kPcre2CLocaleTablesLength;
}  // namespace detail

namespace {

constexpr std::size_t kNpos = std::u16string_view::npos;
// Negative, so a bound has to be compared with it before it takes part in a minimum, maximum or
// sum.
constexpr int kInfinite = -1;

// ---------------------------------------------------------------------------
// Sets of UTF-16 units

struct Range {
  char16_t lo, hi;
};

// A set of UTF-16 units held as ranges. Adding just appends; the first reader afterwards sorts and
// merges, so the readers are not const and a const set has to be copied to be read.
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
  // Collects the gaps between the sorted ranges. For line terminators (0A, 0D, 2028-2029) it gives
  // 0-9, B-C, E-2027 and 202A-FFFF; for an empty set it gives the whole range.
  UnitSet complement() {
    normalize();
    UnitSet out;
    uint32_t next = 0;
    for (const Range& r : ranges_) {
      if (r.lo > next) out.ranges_.push_back({static_cast<char16_t>(next), static_cast<char16_t>(r.lo - 1)});
      // Held in 32 bits, so that a range ending at FFFF moves this to 10000 and the test after the
      // loop adds nothing.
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
      // Joins ranges that touch as well as those that overlap: a-c and d-f become a-f. The maximum
      // below matters when one range lies inside the previous one, as c-d inside a-z.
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

UnitSet digitSet() {
  UnitSet s;
  s.add(u'0', u'9');
  return s;
}
UnitSet wordSet() {
  UnitSet s;
  s.add(u'0', u'9');
  s.add(u'A', u'Z');
  s.add(u'a', u'z');
  s.add(u'_');
  return s;
}
// Written out because the C-locale tables given to PCRE2 count only ASCII white space, while
// JavaScript's \s also takes units such as U+00A0 and U+FEFF.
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
UnitSet lineTerminators() {
  UnitSet s;
  s.add(0x0A);
  s.add(0x0D);
  s.add(0x2028, 0x2029);
  return s;
}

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

// Inverts the canonical pairs into groups of equivalent units, then derives PCRE2's tables from
// the groups of two. Built once on first use; the static object also keeps the tables alive for
// the compiled patterns that refer to them.
const CaseFolding& caseFolding() {
  static const CaseFolding folding = [] {
    CaseFolding f;
    std::unordered_map<char16_t, std::vector<char16_t>> byCanon;
    for (std::size_t i = 0; i < detail::kJsCanonicalCount; ++i) {
      const char16_t unit = detail::kJsCanonical[i][0];
      const char16_t canon = detail::kJsCanonical[i][1];
      auto& members = byCanon[canon];
      // The canonical unit belongs to its own group, but a table of changes need not list it: the
      // pair (a, A) must give the group {A, a}.
      if (members.empty()) members.push_back(canon);
      members.push_back(unit);
    }
    for (auto& [canon, members] : byCanon) {
      std::sort(members.begin(), members.end());
      // Removes the repeat that arises when the table does list a canonical unit itself.
      members.erase(std::unique(members.begin(), members.end()), members.end());
      if (members.size() < 2) continue;
      for (char16_t m : members) {
        f.variants[m] = members;
        f.foldable.push_back(m);
      }
    }
    std::sort(f.foldable.begin(), f.foldable.end());

    // The C locale's tables, made at build time (tools/gen_pcre2_tables.cpp).
    f.tables.assign(detail::kPcre2CLocaleTables, detail::kPcre2CLocaleTables + detail::kPcre2CLocaleTablesLength);
    // PCRE2's tables begin with 256 bytes of lower-case mapping, then 256 bytes of case flipping.
    // Both are reset to identity, so that pairs come from JavaScript's rules alone; the character
    // types after them stay as they were.
    uint8_t* lcc = f.tables.data();
    uint8_t* fcc = f.tables.data() + 256;
    for (int c = 0; c < 256; ++c) {
      lcc[c] = static_cast<uint8_t>(c);
      fcc[c] = static_cast<uint8_t>(c);
    }
    for (int c = 0; c < 256; ++c) {
      auto it = f.variants.find(static_cast<char16_t>(c));
      // A byte table can hold one partner below 256. ÿ (FF) pairs with U+0178, so it stays
      // unpaired here and charNode writes it as an explicit set.
      if (it == f.variants.end() || it->second.size() != 2 || it->second[1] >= 256) continue;
      const char16_t a = it->second[0], b = it->second[1];
      fcc[c] = static_cast<uint8_t>(c == a ? b : a);
      // The lower-case member of the pair is the one that is not canonical.
      lcc[c] = static_cast<uint8_t>(std::max(a, b));  // in Latin-1 the small letter has the higher code
    }
    return f;
  }();
  return folding;
}

// JavaScript's case canonicalization of every unit.
const std::vector<char16_t>& canonicalTable() {
  // A flat array of 65536 entries, identity except where the pairs say otherwise, so
  // canonicalizing a unit is a single lookup.
  static const std::vector<char16_t> table = [] {
    std::vector<char16_t> t(0x10000);
    for (std::size_t u = 0; u < t.size(); ++u) t[u] = static_cast<char16_t>(u);
    for (std::size_t i = 0; i < detail::kJsCanonicalCount; ++i)
      t[detail::kJsCanonical[i][0]] = detail::kJsCanonical[i][1];
    return t;
  }();
  return table;
}

}  // namespace

char16_t canonicalizeCase(char16_t unit) { return canonicalTable()[unit]; }

// Maps unit by unit, so the length is unchanged and positions in the result are positions in the
// text.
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
  // Variants are gathered apart, because adding to `set` would change the ranges being walked. The
  // sorted `foldable` list lets each range skip straight to its first unit with variants.
  UnitSet extra;
  for (const Range& r : set.ranges()) {
    for (auto it = std::lower_bound(f.foldable.begin(), f.foldable.end(), r.lo); it != f.foldable.end() && *it <= r.hi;
         ++it) {
      for (char16_t v : f.variants.at(*it)) extra.add(v);
    }
  }
  set.add(extra);
}

// Units PCRE2 folds by itself in caseless mode (pairs below 256).
bool pcreFoldsAlone(char16_t c) {
  const CaseFolding& f = caseFolding();
  auto it = f.variants.find(c);
  // Members are sorted, so checking the second of a pair is enough: a and A qualify, while a group
  // of three or a partner at 256 or above does not.
  return it == f.variants.end() || (it->second.size() == 2 && it->second[1] < 256);
}

// ---------------------------------------------------------------------------
// Syntax tree

struct Node {
  // Group, Look and Quant have one child, Seq and Alt a list; the other kinds have none. The child
  // of a Group or Look is an Alt, even when it has a single branch.
  enum Kind { Char, Set, Start, End, WordBoundary, NotWordBoundary, Group, Look, Backref, Quant, Seq, Alt } kind;
  char16_t ch = 0;
  UnitSet set;
  int capture = 0;  // capturing group number, 0 for (?:)
  bool behind = false, negate = false;
  // For Backref: the group number, or while parsing a negative index into pendingNamedRefs_ that
  // resolveNamedRefs replaces.
  int ref = 0;
  // For Quant: `max` may be kInfinite.
  int min = 0, max = 0;
  bool greedy = true;
  std::vector<std::unique_ptr<Node>> kids;

  explicit Node(Kind k) : kind(k) {}
};
using NodePtr = std::unique_ptr<Node>;

NodePtr makeNode(Node::Kind k) { return std::make_unique<Node>(k); }

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool isHex(char16_t c) { return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
int hexValue(char16_t c) {
  if (isDigit(c)) return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return c - u'A' + 10;
}
bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Recursive descent over the UTF-16 source with one cursor, `pos_`. The constructor's prescan must
// come first, since reading \N and \k depends on it; call parse(), then resolveNamedRefs() on the
// tree before emitting it.
class Parser {
 public:
  // Keeps a view of `src` and a reference to `original`, so both must outlive the parser.
  Parser(std::u16string_view src, bool ignoreCase, const std::string& original)
      : s_(src), ignoreCase_(ignoreCase), original_(original) {
    prescan();
  }

  NodePtr parse() {
    NodePtr root = parseDisjunction();
    // An alternative stops at | or ), and parseDisjunction consumes each |, so what is left over
    // here is a closing parenthesis with no opening one.
    if (pos_ < s_.size()) fail(s_[pos_] == u')' ? "Unmatched ')'" : "Unexpected character");
    return root;
  }

  int groupCount() const { return groupCount_; }
  const std::vector<std::pair<std::u16string, std::size_t>>& names() const { return names_; }

 private:
  [[noreturn]] void fail(const std::string& why) const {
    throw CompileError("Invalid regular expression: /" + original_ + "/: " + why);
  }

  bool more() const { return pos_ < s_.size(); }
  // Gives 0 past the end, so lookahead needs no bounds check. A pattern may itself hold a zero
  // unit, which is why the end is tested with more().
  char16_t peek(std::size_t ahead = 0) const { return pos_ + ahead < s_.size() ? s_[pos_ + ahead] : 0; }
  bool lookingAt(std::u16string_view text) const { return s_.substr(pos_, text.size()) == text; }

  // Counts capturing groups and collects group names before parsing, so that
  // \N can tell a back-reference from a legacy octal escape.
  void prescan() {
    bool inClass = false;
    for (std::size_t i = 0; i < s_.size(); ++i) {
      char16_t c = s_[i];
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
          // (?<name> captures, while (?<= and (?<! are look-behinds and must not be counted.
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

  // Yields an Alt even for one branch, which is the shape fixedLengthBranches expects of a
  // look-behind's body.
  NodePtr parseDisjunction() {
    NodePtr alt = makeNode(Node::Alt);
    alt->kids.push_back(parseAlternative());
    while (more() && peek() == u'|') {
      ++pos_;
      alt->kids.push_back(parseAlternative());
    }
    return alt;
  }

  // An empty alternative, as in a| or (), gives a Seq without children, which matches the empty
  // string.
  NodePtr parseAlternative() {
    NodePtr seq = makeNode(Node::Seq);
    while (more() && peek() != u'|' && peek() != u')') seq->kids.push_back(parseTerm());
    return seq;
  }

  NodePtr parseTerm() {
    const char16_t c = peek();
    // Assertions return without looking for a quantifier. In ^* the star then reaches parseAtom,
    // which reports "Nothing to repeat".
    if (c == u'^') {
      ++pos_;
      return makeNode(Node::Start);
    }
    if (c == u'$') {
      ++pos_;
      return makeNode(Node::End);
    }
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
    // Tested before parseAtom, whose (?< case would take the = or ! for the start of a group name.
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
    auto number = [&](int& out) {
      std::size_t start = i;
      long long v = 0;
      while (i < s_.size() && isDigit(s_[i])) {
        // Stops at the largest int instead of overflowing; parseQuantifier then refuses the number
        // as too large.
        v = std::min<long long>(v * 10 + (s_[i] - u'0'), std::numeric_limits<int>::max());
        ++i;
      }
      out = static_cast<int>(v);
      return i > start;
    };
    if (!number(min)) return false;
    max = min;
    if (i < s_.size() && s_[i] == u',') {
      ++i;
      // No digits after the comma means no upper bound: {2,} gives 2 and kInfinite, while {2}
      // leaves both at 2.
      if (!number(max)) max = kInfinite;
    }
    // Text that is not a complete quantifier is no error: the caller then reads { as an ordinary
    // character, as in a{,5}.
    if (i >= s_.size() || s_[i] != u'}') return false;
    end = i + 1;
    return true;
  }

  bool isQuantifierStart() const {
    const char16_t c = peek();
    if (c == u'*' || c == u'+' || c == u'?') return true;
    int a, b;
    std::size_t e;
    return readBraces(pos_, a, b, e);
  }

  // Wraps the atom in a Quant node, or hands it back unchanged when no quantifier follows.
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
      return atom;
    }
    if (max != kInfinite && max < min) fail("numbers out of order in {} quantifier");
    // 65535 is the largest repeat count PCRE2 accepts.
    if (min > 65535 || max > 65535) fail("quantifier bound too large");
    pos_ = end;
    NodePtr q = makeNode(Node::Quant);
    q->min = min;
    q->max = max;
    if (more() && peek() == u'?') {
      q->greedy = false;
      ++pos_;
    }
    q->kids.push_back(std::move(atom));
    return q;
  }

  // Under the i flag a character whose variants PCRE2 cannot fold from its tables becomes a set
  // that names them. Other characters stay plain, and the caseless option handles them.
  NodePtr charNode(char16_t c) {
    if (ignoreCase_ && !pcreFoldsAlone(c)) {
      NodePtr n = makeNode(Node::Set);
      n->set.add(c);
      closeUnderCase(n->set);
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
          pos_ += 3;
        } else if (lookingAt(u"(?<")) {
          pos_ += 3;
          std::size_t close = s_.find(u'>', pos_);
          if (close == kNpos || close == pos_) fail("Invalid capture group name");
          // Numbers are given at the opening parenthesis, before the body is parsed, so an outer
          // group comes before the groups inside it. The name is stored just before the counter
          // moves, hence the + 1.
          names_.emplace_back(std::u16string(s_.substr(pos_, close - pos_)), static_cast<std::size_t>(groupCount_ + 1));
          pos_ = close + 1;
          g->capture = ++groupCount_;
        } else if (peek(1) == u'?') {
          fail("Invalid group");
        } else {
          ++pos_;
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
        // A well-formed quantifier with nothing before it is an error, such as {2} at the start;
        // any other { stands for itself.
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
    // Keeps the value within one byte: \377 reads three digits and gives 255, while \400 reads
    // \40, giving 32, and leaves the 0 as a literal.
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
        // Consumes just the letter, so \xZ1 matches the text xZ1.
        return s_[pos_++];
      }
      value = value * 16 + hexValue(peek(d));
    }
    pos_ += digits + 1;
    return static_cast<char16_t>(value);
  }

  // Character escapes shared by atoms and classes. Returns false when the
  // escape is a class escape (\d \w \s and negations), stored in `set`.
  bool readCharacterEscape(bool inClass, char16_t& out, UnitSet& set) {
    const char16_t c = s_[pos_];
    switch (c) {
      case u'd':
      case u'D':
      case u'w':
      case u'W':
      case u's':
      case u'S': {
        ++pos_;
        UnitSet base = (c == u'd' || c == u'D') ? digitSet() : (c == u'w' || c == u'W') ? wordSet() : spaceSet();
        // Closed before it is complemented. The other way round, a variant of an excluded unit
        // could slip back into \W.
        if (ignoreCase_) closeUnderCase(base);
        set = (c == u'D' || c == u'W' || c == u'S') ? base.complement() : base;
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
          // Maps a letter to its control code: J is 74, and 74 % 32 = 10, a line feed. Upper and
          // lower case agree, being 32 apart.
          out = static_cast<char16_t>(next % 32);
        } else {
          out = u'\\';  // the backslash stands for itself; 'c' is read next
        }
        return true;
      }
      case u'x': out = readHexEscape(2); return true;
      case u'u': out = readHexEscape(4); return true;
      case u'0':
        // \0 alone is the zero unit; followed by a digit it is read as octal, so \012 gives 10. In
        // \08 the 8 is no octal digit and stays a literal.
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
      // The number is a back-reference only if the whole pattern has that many groups, including
      // ones further on. With three groups \2 refers to the second, while \12 falls through to
      // octal and gives 10, a line feed.
      if (n <= totalGroups_) {
        pos_ = i;
        NodePtr b = makeNode(Node::Backref);
        b->ref = static_cast<int>(n);
        return b;
      }
      // 8 and 9 cannot begin an octal escape, so the digit stands for itself.
      if (c >= u'8') {
        ++pos_;
        return charNode(c);
      }
    }
    // Without a named group anywhere in the pattern, \k falls through and is a plain k.
    if (c == u'k' && hasNames_) {
      if (peek(1) != u'<') fail("Invalid named reference");
      std::size_t close = s_.find(u'>', pos_ + 2);
      if (close == kNpos) fail("Invalid named reference");
      std::u16string name(s_.substr(pos_ + 2, close - pos_ - 2));
      pos_ = close + 1;
      pendingNamedRefs_.push_back(name);
      NodePtr b = makeNode(Node::Backref);
      // Minus the position counted from 1, so that the first pending name is -1 and cannot be
      // mistaken for a group number.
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
    // Inside a class \b is a backspace; outside one parseTerm has already taken it as a word
    // boundary.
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
      // A - forms a range only when something other than ] follows, so in [a-] it is a literal,
      // picked up as an atom on the next turn.
      if (more() && peek() == u'-' && peek(1) != u']' && pos_ + 1 < s_.size()) {
        ++pos_;  // -
        char16_t hi;
        UnitSet hiSet;
        const bool hiIsUnit = parseClassAtom(hi, hiSet);
        if (loIsUnit && hiIsUnit) {
          // Compares the raw units before case closure, so [z-a] is refused under the i flag too.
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
        continue;
      }
      if (loIsUnit) set.add(lo);
      else set.add(loSet);
    }
    // Must come before the complement: [^a] with the i flag has to exclude A as well, so the set
    // grows to {A, a} first.
    if (ignoreCase_) closeUnderCase(set);
    return setNode(negated ? set.complement() : std::move(set));
  }

  std::u16string_view s_;
  std::size_t pos_ = 0;
  bool ignoreCase_;
  const std::string& original_;
  int groupCount_ = 0;
  // Set by prescan for the whole pattern, whereas groupCount_ grows as parsing goes and is the
  // number reported at the end.
  long long totalGroups_ = 0;
  bool hasNames_ = false;
  std::vector<std::pair<std::u16string, std::size_t>> names_;
  std::vector<std::u16string> pendingNamedRefs_;
};

// Length bounds of what a node can match, in units (kInfinite: unbounded).
std::pair<int, int> lengthBounds(const Node& n) {
  // Emitter compares the two bounds to learn whether PCRE2 can run a look-behind natively. Totals
  // are capped at 1 << 30 so that nested repeats do not overflow an int.
  switch (n.kind) {
    case Node::Char:
    case Node::Set: return {1, 1};
    case Node::Start:
    case Node::End:
    case Node::WordBoundary:
    case Node::NotWordBoundary:
    case Node::Look: return {0, 0};
    // The length depends on what the group captured, so a back-reference counts as variable.
    case Node::Backref: return {0, kInfinite};
    case Node::Group: return lengthBounds(*n.kids[0]);
    case Node::Quant: {
      auto [mn, mx] = lengthBounds(*n.kids[0]);
      const long long lo = static_cast<long long>(mn) * n.min;
      int hi;
      // Tested first, so that repeating something of zero width without limit still has zero
      // length.
      if (mx == 0) hi = 0;
      else if (mx == kInfinite || n.max == kInfinite) hi = kInfinite;
      else hi = static_cast<int>(std::min<long long>(static_cast<long long>(mx) * n.max, 1 << 30));
      return {static_cast<int>(std::min<long long>(lo, 1 << 30)), hi};
    }
    case Node::Seq: {
      long long lo = 0, hi = 0;
      bool inf = false;
      for (const auto& k : n.kids) {
        auto [a, b] = lengthBounds(*k);
        lo += a;
        if (b == kInfinite) inf = true;
        else hi += b;
      }
      return {static_cast<int>(std::min<long long>(lo, 1 << 30)),
              inf ? kInfinite : static_cast<int>(std::min<long long>(hi, 1 << 30))};
    }
    case Node::Alt: {
      int lo = std::numeric_limits<int>::max(), hi = 0;
      for (const auto& k : n.kids) {
        auto [a, b] = lengthBounds(*k);
        lo = std::min(lo, a);
        // kInfinite is -1, so a plain maximum would lose it to any finite length.
        hi = (hi == kInfinite || b == kInfinite) ? kInfinite : std::max(hi, b);
      }
      return {lo, hi};
    }
  }
  return {0, kInfinite};
}

// PCRE2 runs a look-behind when each of its top-level branches has one length.
bool fixedLengthBranches(const Node& alt) {
  for (const auto& branch : alt.kids) {
    // Branches are compared each with itself, not with one another: ab|c passes with lengths 2 and
    // 1, while a(?:b|cd) is a single branch of 2 to 3 units and fails.
    auto [lo, hi] = lengthBounds(*branch);
    if (lo != hi) return false;
  }
  return true;
}

bool hasCaptureOrBackref(const Node& n) {
  if ((n.kind == Node::Group && n.capture) || n.kind == Node::Backref) return true;
  for (const auto& k : n.kids)
    if (hasCaptureOrBackref(*k)) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Literals every match holds

// Strings in canonical case (canonicalizeCase), or nothing when unknown or too
// many to be useful.
using Literals = std::optional<std::vector<std::u16string>>;
constexpr std::size_t kMaxLiterals = 64;
constexpr std::size_t kMaxLiteralLength = 64;
constexpr std::size_t kMaxSetUnits = 16;  // a class with more units is not spelled out

struct LiteralInfo {
  Literals exact;     // every string the node can match, when few
  Literals required;  // strings, none empty, one of which every match of the node holds
};

Literals emptyString() { return std::vector<std::u16string>{std::u16string()}; }

// Sorts and drops repeats before counting, since several source characters can share one canonical
// form.
Literals tidy(std::vector<std::u16string> strings) {
  std::sort(strings.begin(), strings.end());
  strings.erase(std::unique(strings.begin(), strings.end()), strings.end());
  if (strings.size() > kMaxLiterals) return std::nullopt;
  return strings;
}

Literals product(const Literals& a, const Literals& b) {
  // Checked before building, which bounds the work at 256 joined strings; tidy then applies the
  // limit of 64 to what is left without repeats.
  if (!a || !b || a->size() * b->size() > kMaxLiterals * 4) return std::nullopt;
  std::vector<std::u16string> out;
  for (const std::u16string& x : *a) {
    for (const std::u16string& y : *b) {
      if (x.size() + y.size() > kMaxLiteralLength) return std::nullopt;
      out.push_back(x + y);
    }
  }
  return tidy(std::move(out));
}

std::size_t shortest(const std::vector<std::u16string>& strings) {
  std::size_t n = kNpos;
  for (const std::u16string& s : strings) n = std::min(n, s.size());
  return n;
}

// Keeps in `best` the stronger of two required sets: the longer shortest
// string, then the fewer strings. A set holding the empty string requires
// nothing.
void consider(Literals& best, const Literals& candidate) {
  // An empty list or a list with an empty string tells nothing about the text, so it must not
  // displace a useful one.
  if (!candidate || candidate->empty()) return;
  const std::size_t n = shortest(*candidate);
  if (n == 0) return;
  if (!best || n > shortest(*best) || (n == shortest(*best) && candidate->size() < best->size())) best = candidate;
}

// Works bottom up. `exact` lets neighbours be joined into longer strings, and `required` carries
// the strongest condition found so far. Strings are in canonical case whatever the flags, so the
// text to be checked has to be canonicalized too. A missing value means unknown, not impossible.
LiteralInfo analyzeLiterals(Node& n) {
  LiteralInfo out;
  switch (n.kind) {
    case Node::Char: out.exact = std::vector<std::u16string>{std::u16string(1, canonicalizeCase(n.ch))}; break;
    case Node::Set: {
      std::size_t units = 0;
      for (const Range& r : n.set.ranges()) units += static_cast<std::size_t>(r.hi - r.lo) + 1;
      if (units == 0 || units > kMaxSetUnits) break;
      std::vector<std::u16string> strings;
      for (const Range& r : n.set.ranges())
        for (std::uint32_t c = r.lo; c <= r.hi; ++c)
          strings.emplace_back(1, canonicalizeCase(static_cast<char16_t>(c)));
      out.exact = tidy(std::move(strings));
      break;
    }
    case Node::Start:
    case Node::End:
    case Node::WordBoundary:
    case Node::NotWordBoundary:
    case Node::Look:
      // The body of a look-around may match text outside the match, or be negated, so nothing is
      // concluded from it.
      out.exact = emptyString();  // zero width
      break;
    case Node::Backref: break;
    case Node::Group: return analyzeLiterals(*n.kids[0]);
    case Node::Quant: {
      const LiteralInfo atom = analyzeLiterals(*n.kids[0]);
      // With a minimum of 0 the atom may be absent, so it requires nothing.
      if (n.min >= 1) out.required = atom.required;
      // Spells out small repeats. For a{1,2} the powers are "", "A" and "AA"; the loop keeps those
      // from k = 1 on, giving A and AA. A product that grows too large leaves `exact` unknown.
      if (atom.exact && n.max != kInfinite && n.max <= 4) {
        std::vector<std::u16string> all;
        Literals power = emptyString();
        for (int k = 0; power && k <= n.max; ++k) {
          if (k >= n.min) all.insert(all.end(), power->begin(), power->end());
          if (k < n.max) power = product(power, atom.exact);
        }
        if (power) out.exact = tidy(std::move(all));
      }
      break;
    }
    case Node::Seq: {
      // The whole sequence, and each run of neighbours that all have few
      // strings: every match holds a match of each run.
      out.exact = emptyString();
      // For foo\d+bar the run grows to FOO, is offered to `required` when \d+ breaks it, and
      // restarts as BAR. Both have length 3 and one string, so the first, FOO, is kept.
      Literals run = emptyString();
      for (const auto& kid : n.kids) {
        const LiteralInfo info = analyzeLiterals(*kid);
        consider(out.required, info.required);
        out.exact = product(out.exact, info.exact);
        if (Literals longer = product(run, info.exact)) {
          run = std::move(longer);
        } else {
          consider(out.required, run);
          // If the child's strings are known and the joined list was just too large, the new run
          // begins with this child rather than after it.
          run = info.exact ? info.exact : emptyString();
        }
      }
      consider(out.required, run);
      break;
    }
    case Node::Alt: {
      // Each alternative's strings together.
      std::vector<std::u16string> exact, required;
      bool exactKnown = true, requiredKnown = true;
      for (const auto& kid : n.kids) {
        const LiteralInfo info = analyzeLiterals(*kid);
        if (exactKnown && info.exact) exact.insert(exact.end(), info.exact->begin(), info.exact->end());
        else exactKnown = false;
        // One alternative with no requirement spoils the whole list, since a match could come
        // through it.
        if (requiredKnown && info.required)
          required.insert(required.end(), info.required->begin(), info.required->end());
        else requiredKnown = false;
      }
      if (exactKnown) out.exact = tidy(std::move(exact));
      if (requiredKnown) out.required = tidy(std::move(required));
      break;
    }
  }
  // When the full list of matches is known, it is itself a requirement, and often a stronger one
  // than its parts gave.
  consider(out.required, out.exact);
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Compiled form

struct LookbehindCheck;

// What a pattern compiles to. It owns the PCRE2 code and, through `checks`, the separately
// compiled look-behind bodies, which can hold checks of their own.
struct Regex::Impl {
  std::string source;
  bool global = false;
  bool ignoreCase = false;
  std::size_t groups = 0;
  std::vector<std::pair<std::u16string, std::size_t>> names;
  std::string translated;
  pcre2_code* code = nullptr;
  // Look-behinds checked by callout number (index + 1).
  std::vector<LookbehindCheck> checks;
  // Every match holds one of these units (the required unit PCRE2 found, with
  // its case variants under `i`); empty when PCRE2 names none.
  std::vector<char16_t> requiredUnits;
  // Literals one of which every match holds (see Regex::requiredLiterals).
  std::vector<std::u16string> requiredLiterals;

  ~Impl();
};

struct LookbehindCheck {
  std::unique_ptr<Regex::Impl> mirrored;  // the body, mirrored, matched anchored on the reversed subject
  bool negate = false;
};

// The code is null when compilation threw part way, so it is tested first.
Regex::Impl::~Impl() {
  if (code) pcre2_code_free(code);
}

namespace {

void appendHex(std::string& out, char16_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "\\x{%x}", static_cast<unsigned>(c));
  out += buf;
}

// Letters and digits go out as they are and the rest as hex escapes, so no unit can act as PCRE2
// syntax and the output stays ASCII.
void appendUnit(std::string& out, char16_t c) {
  if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) {
    out.push_back(static_cast<char>(c));
  } else {
    appendHex(out, c);
  }
}

// Declared ahead because Emitter calls it for a look-behind body, while it creates an Emitter
// itself.
void compileImpl(Regex::Impl& impl, const Node& root, bool mirrored, bool anchored);

// Writes the tree as PCRE2 text. Variable-length look-behinds leave the text: they are compiled
// into impl_.checks, and a numbered callout marks their place.
class Emitter {
 public:
  Emitter(Regex::Impl& impl, bool ignoreCase) : impl_(impl), ignoreCase_(ignoreCase) {}

  // `mirrored`: emit for matching on the reversed subject (sequences reversed,
  // ^ and $ swapped, look-ahead and look-behind swapped).
  void emit(const Node& n, bool mirrored, std::string& out) {
    switch (n.kind) {
      case Node::Char: appendUnit(out, n.ch); return;
      case Node::Set: {
        // Copied because reading the ranges may sort them in place and the node is const.
        UnitSet set = n.set;
        if (set.empty()) {
          // An empty set, as from [], can match nothing, and PCRE2 has no empty class; an empty
          // negative look-ahead fails in the same way.
          out += "(?!)";
          return;
        }
        out.push_back('[');
        for (const Range& r : set.ranges()) {
          appendHex(out, r.lo);
          if (r.hi != r.lo) {
            out.push_back('-');
            appendHex(out, r.hi);
          }
        }
        out.push_back(']');
        return;
      }
      // Without PCRE2's multiline option these anchors stand for the two ends of the subject,
      // which trade places when it is reversed.
      case Node::Start: out += mirrored ? "$" : "^"; return;
      case Node::End: out += mirrored ? "^" : "$"; return;
      case Node::WordBoundary: out += "\\b"; return;
      case Node::NotWordBoundary: out += "\\B"; return;
      case Node::Backref:
        if (mirrored)
          throw CompileError("back-reference inside a variable-length look-behind is not supported: /" + impl_.source +
                             "/");
        // The braces keep a literal digit that follows out of the number: group 1 followed by 0
        // must not read as group 10.
        out += "(?:\\g{" + std::to_string(n.ref) + "})";
        return;
      case Node::Group:
        if (n.capture && mirrored)
          throw CompileError("capturing group inside a variable-length look-behind is not supported: /" + impl_.source +
                             "/");
        out += n.capture ? "(" : "(?:";
        emit(*n.kids[0], mirrored, out);
        out.push_back(')');
        return;
      case Node::Look: {
        // In the mirrored world a look-ahead becomes a look-behind and back.
        const bool behindInOutput = n.behind != mirrored;
        if (!behindInOutput) {
          out += n.negate ? "(?!" : "(?=";
          emit(*n.kids[0], mirrored, out);
          out.push_back(')');
          return;
        }
        // PCRE2 can step back by a known length for each branch, so it runs this one itself, and
        // captures inside it keep working.
        if (fixedLengthBranches(*n.kids[0])) {
          out += n.negate ? "(?<!" : "(?<=";
          emit(*n.kids[0], mirrored, out);
          out.push_back(')');
          return;
        }
        // The callout reports just success or failure, so a capture made in the separate match
        // could not get back to the outer one.
        if (hasCaptureOrBackref(*n.kids[0]))
          throw CompileError(
              "capturing group or back-reference inside a variable-length look-behind is not supported: /" +
              impl_.source + "/");
        // PCRE2 callout numbers go up to 255.
        if (impl_.checks.size() >= 255)
          throw CompileError("too many variable-length look-behinds: /" + impl_.source + "/");
        LookbehindCheck check;
        check.negate = n.negate;
        check.mirrored = std::make_unique<Regex::Impl>();
        check.mirrored->source = impl_.source;
        check.mirrored->ignoreCase = ignoreCase_;
        // Flips the direction relative to this emission, so a check nested inside a mirrored body
        // runs on the text in its original order. It is anchored because the look-behind must end
        // exactly at the callout's position.
        compileImpl(*check.mirrored, *n.kids[0], !mirrored, true);
        impl_.checks.push_back(std::move(check));
        // Numbered after the push, so the first check is 1; calloutFunction subtracts 1 to find
        // it.
        out += "(?C" + std::to_string(impl_.checks.size()) + ")";
        return;
      }
      case Node::Quant: {
        const Node& atom = *n.kids[0];
        // Other kinds may emit several tokens or a bare assertion or callout, so they are wrapped
        // for the quantifier to apply to the whole.
        const bool single = atom.kind == Node::Char || atom.kind == Node::Set || atom.kind == Node::Group;
        if (!single) out += "(?:";
        emit(atom, mirrored, out);
        if (!single) out.push_back(')');
        if (n.min == 0 && n.max == kInfinite) out.push_back('*');
        else if (n.min == 1 && n.max == kInfinite) out.push_back('+');
        else if (n.min == 0 && n.max == 1) out.push_back('?');
        else if (n.max == kInfinite) out += "{" + std::to_string(n.min) + ",}";
        else if (n.max == n.min) out += "{" + std::to_string(n.min) + "}";
        else out += "{" + std::to_string(n.min) + "," + std::to_string(n.max) + "}";
        if (!n.greedy) out.push_back('?');
        return;
      }
      case Node::Seq:
        if (mirrored) {
          // ab+c is written as cb+a: the children change order, but each quantifier still follows
          // its own atom.
          for (auto it = n.kids.rbegin(); it != n.kids.rend(); ++it) emit(**it, mirrored, out);
        } else {
          for (const auto& k : n.kids) emit(*k, mirrored, out);
        }
        return;
      case Node::Alt:
        for (std::size_t i = 0; i < n.kids.size(); ++i) {
          if (i) out.push_back('|');
          emit(*n.kids[i], mirrored, out);
        }
        return;
    }
  }

 private:
  Regex::Impl& impl_;
  bool ignoreCase_;
};

// Emits and compiles one pattern. Emission comes first because it fills impl.checks, which decides
// one of the options below. It runs once for the main pattern and once for each look-behind body.
void compileImpl(Regex::Impl& impl, const Node& root, bool mirrored, bool anchored) {
  Emitter emitter(impl, impl.ignoreCase);
  std::string pattern;
  emitter.emit(root, mirrored, pattern);
  impl.translated = pattern;

  // The first option stops $ from matching before a final line break; the second lets a
  // back-reference to an unset group match the empty string, as JavaScript does.
  uint32_t options = PCRE2_DOLLAR_ENDONLY | PCRE2_MATCH_UNSET_BACKREF;
  if (impl.ignoreCase) options |= PCRE2_CASELESS;
  if (anchored) options |= PCRE2_ANCHORED;
  // Callouts check positions: keep PCRE2 from making repeats before them possessive.
  if (!impl.checks.empty()) options |= PCRE2_NO_AUTO_POSSESS;

  pcre2_compile_context* ctx = pcre2_compile_context_create(nullptr);
  // PCRE2 keeps a pointer to these tables rather than a copy, so they must live as long as the
  // code; the static CaseFolding object sees to that.
  pcre2_set_character_tables(ctx, caseFolding().tables.data());
  // Widening char by char is enough, because the emitted pattern is plain ASCII.
  std::u16string wide(pattern.begin(), pattern.end());
  int err = 0;
  PCRE2_SIZE offset = 0;
  impl.code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(wide.data()), wide.size(), options, &err, &offset, ctx);
  pcre2_compile_context_free(ctx);
  if (!impl.code) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(err, message, 256);
    std::string text;
    for (PCRE2_UCHAR* p = message; *p; ++p) text.push_back(static_cast<char>(*p));
    throw CompileError("cannot compile /" + impl.source + "/ (as " + pattern + "): " + text);
  }
  pcre2_jit_compile(impl.code, PCRE2_JIT_COMPLETE);  // falls back to the interpreter if JIT is unavailable

  uint32_t requiredType = 0;
  uint32_t requiredUnit = 0;
  // Type 1 means PCRE2 has recorded a unit that must occur in a match. For other results the list
  // stays empty and requiredUnitFrom rules nothing out.
  if (pcre2_pattern_info(impl.code, PCRE2_INFO_LASTCODETYPE, &requiredType) == 0 && requiredType == 1 &&
      pcre2_pattern_info(impl.code, PCRE2_INFO_LASTCODEUNIT, &requiredUnit) == 0) {
    const auto unit = static_cast<char16_t>(requiredUnit);
    impl.requiredUnits.push_back(unit);
    if (impl.ignoreCase) {
      const CaseFolding& folding = caseFolding();
      if (auto it = folding.variants.find(unit); it != folding.variants.end()) {
        for (char16_t v : it->second)
          if (v != unit) impl.requiredUnits.push_back(v);
      }
      if (unit < 256) {
        // Entry 256 + unit is the case-flipping table, so this is the partner PCRE2 itself would
        // accept. For a unit without a pair it is the unit again, and the search below avoids a
        // repeat.
        const auto other = static_cast<char16_t>(folding.tables[256 + unit]);
        if (std::find(impl.requiredUnits.begin(), impl.requiredUnits.end(), other) == impl.requiredUnits.end())
          impl.requiredUnits.push_back(other);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Matching

// Per-thread matching resources, one set per nesting level (a look-behind
// callout runs a match inside a match).
struct MatchSlot {
  pcre2_match_context* context = nullptr;
  pcre2_match_data* data = nullptr;
  pcre2_jit_stack* jitStack = nullptr;
  uint32_t pairs = 0;

  ~MatchSlot() {
    if (data) pcre2_match_data_free(data);
    if (context) pcre2_match_context_free(context);
    if (jitStack) pcre2_jit_stack_free(jitStack);
  }
};

struct ThreadSlots {
  // Held by pointer, so that a nested match growing the vector does not move the slot an outer
  // match is using.
  std::vector<std::unique_ptr<MatchSlot>> slots;
  // Number of matches now running on this thread, which is also the index of the slot the next one
  // takes.
  std::size_t depth = 0;
};
thread_local ThreadSlots tSlots;

// The text one operation matches against (a test, an exec, or every match of
// a replace). What several matches of the operation need about the whole text
// is worked out once here: the reversed copy that variable-length look-behinds
// run on, and where the pattern's required unit last occurs.
class Subject {
 public:
  // Serves one pattern and one text: the position cached by requiredUnitFrom is not tied to a
  // pattern. It must not be copied or moved once reversed() has run, since a view may then point
  // into its own string.
  explicit Subject(std::u16string_view text, std::u16string_view reversed = {}) : text_(text), reversed_(reversed) {}

  std::u16string_view text() const { return text_; }

  std::u16string_view reversed() {
    // The sizes differ until the copy is made or one was passed in. For an empty text they agree
    // from the start, and nothing is copied.
    if (reversed_.size() != text_.size()) {
      ownReversed_.assign(text_.rbegin(), text_.rend());
      reversed_ = ownReversed_;
    }
    return reversed_;
  }

  // False when no match can start at `start` because the pattern's required
  // unit does not occur at or after it. PCRE2 makes this check itself only on
  // short subjects; on long ones a pattern such as /a(.+?)\?/ would otherwise
  // scan to the end from every start position.
  bool requiredUnitFrom(const Regex::Impl& impl, std::size_t start);

 private:
  std::u16string_view text_;
  std::u16string_view reversed_;
  std::u16string ownReversed_;
  bool lastRequiredKnown_ = false;
  std::size_t lastRequired_ = kNpos;
};

// The last position of `unit` in `text` at or after `from`, or kNpos. On a
// little-endian machine the search runs over bytes with memrchr (vectorized
// in the C library), which matters on long texts where the unit is absent: a
// byte hit that is not the whole unit at a unit boundary is skipped.
std::size_t lastUnitFrom(std::u16string_view text, char16_t unit, std::size_t from) {
  if (from >= text.size()) return kNpos;
  if constexpr (std::endian::native == std::endian::little) {
    const auto* begin = reinterpret_cast<const unsigned char*>(text.data() + from);
    const auto low = static_cast<unsigned char>(unit & 0xFF);
    const auto high = static_cast<unsigned char>(unit >> 8);
    std::size_t bytes = (text.size() - from) * 2;
    while (bytes > 0) {
      const void* hit = memrchr(begin, low, bytes);
      if (!hit) return kNpos;
      const auto offset = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - begin);
      // The low byte of a unit lies at an even offset, with its high byte next to it. Searching
      // for U+0041 skips a 41 that is the high byte of another unit, or the low byte of one such
      // as U+0141.
      if (offset % 2 == 0 && begin[offset + 1] == high) return from + offset / 2;
      // Shortens the range to end just before the rejected byte, so each round makes progress.
      bytes = offset;
    }
    return kNpos;
  } else {
    for (std::size_t i = text.size(); i-- > from;)
      if (text[i] == unit) return i;
    return kNpos;
  }
}

bool Subject::requiredUnitFrom(const Regex::Impl& impl, std::size_t start) {
  if (impl.requiredUnits.empty()) return true;
  if (!lastRequiredKnown_) {
    // Each unit is looked for only after the last one found so far.
    lastRequired_ = kNpos;
    // Finds the latest place where one of the units occurs. If the first was found at 10, the next
    // is searched from 11 on, since an earlier hit would not change the answer.
    for (char16_t unit : impl.requiredUnits) {
      const std::size_t at = lastUnitFrom(text_, unit, lastRequired_ == kNpos ? 0 : lastRequired_ + 1);
      if (at != kNpos) lastRequired_ = at;
    }
    lastRequiredKnown_ = true;
  }
  // Comparing with the last position answers later starts without a new scan: with the unit last
  // seen at 40, a search from 41 is refused at once.
  return lastRequired_ != kNpos && lastRequired_ >= start;
}

struct CalloutState {
  const Regex::Impl* impl;
  Subject* subject;
};

int runMatch(const Regex::Impl& impl, Subject& subject, std::size_t start, std::vector<Match::Span>* spans);

// Called by PCRE2 at each (?Cn) it reaches, to decide that look-behind by a nested match.
// Returning 0 lets the outer match go on, 1 makes it fail here and backtrack, and a negative value
// ends it.
int calloutFunction(pcre2_callout_block* block, void* data) {
  auto* state = static_cast<CalloutState*>(data);
  const std::size_t index = block->callout_number - 1;
  if (index >= state->impl->checks.size()) return 0;
  const LookbehindCheck& check = state->impl->checks[index];
  // The mirrored body runs on the reversed text, whose own reverse is the text.
  Subject mirrored(state->subject->reversed(), state->subject->text());
  // What lies just before the position comes first from here on in the reversed text. For
  // (?<=ab+c) at position 5 of xabbc, this is 5 - 5 = 0, and the mirrored body cb+a matches at the
  // start of cbbax.
  const std::size_t mirroredPos = state->subject->text().size() - block->current_position;
  const int rc = runMatch(*check.mirrored, mirrored, mirroredPos, nullptr);
  if (rc < 0 && rc != PCRE2_ERROR_NOMATCH) return PCRE2_ERROR_CALLOUT;  // a limit was hit: give up the whole match
  const bool found = rc > 0;
  // A plain look-behind goes on when the body was found, a negated one when it was not.
  return found != check.negate ? 0 : 1;
}

// Runs PCRE2 once from `start` and returns its result code: above 0 for a match, negative for none
// or an error. `spans` may be null when positions are not wanted.
int runMatch(const Regex::Impl& impl, Subject& subject, std::size_t start, std::vector<Match::Span>* spans) {
  ThreadSlots& slots = tSlots;
  // Stops runaway nesting of look-behinds. The calling callout sees an error other than "no match"
  // and gives up the outer match.
  if (slots.depth >= 64) return PCRE2_ERROR_DEPTHLIMIT;
  if (slots.slots.size() <= slots.depth) slots.slots.push_back(std::make_unique<MatchSlot>());
  MatchSlot& slot = *slots.slots[slots.depth];
  // The context and its limits are made once per slot and reused by later matches on the thread.
  if (!slot.context) {
    slot.context = pcre2_match_context_create(nullptr);
    slot.jitStack = pcre2_jit_stack_create(32 * 1024, 8 * 1024 * 1024, nullptr);
    pcre2_jit_stack_assign(slot.context, nullptr, slot.jitStack);
    pcre2_set_match_limit(slot.context, 10'000'000);
    pcre2_set_depth_limit(slot.context, 100'000);
    pcre2_set_heap_limit(slot.context, 64 * 1024);  // KiB
  }
  const uint32_t pairs = static_cast<uint32_t>(impl.groups + 1);
  // Match data only grows. Starting at 10 pairs spares small patterns a new allocation when they
  // take turns.
  if (slot.pairs < pairs) {
    if (slot.data) pcre2_match_data_free(slot.data);
    slot.data = pcre2_match_data_create(std::max<uint32_t>(pairs, 10), nullptr);
    slot.pairs = std::max<uint32_t>(pairs, 10);
  }
  CalloutState state{&impl, &subject};
  // Set for each match, because slots are shared between patterns and `state` lives only as long
  // as this call; a pattern without checks clears the callout left by an earlier one.
  pcre2_set_callout(slot.context, impl.checks.empty() ? nullptr : calloutFunction, &state);

  const std::u16string_view text = subject.text();
  // Raised just around the match, so a callout inside it takes the next slot and does not
  // overwrite this one's match data.
  ++slots.depth;
  const int rc =
      pcre2_match(impl.code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start, 0, slot.data, slot.context);
  --slots.depth;
  if (rc > 0 && spans) {
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(slot.data);
    spans->assign(impl.groups + 1, Match::Span{});
    // `rc` is one more than the highest group that took part, so groups past it, like those marked
    // unset, keep the default span.
    for (std::size_t g = 0; g <= impl.groups && g < static_cast<std::size_t>(rc); ++g) {
      if (ov[2 * g] != PCRE2_UNSET) (*spans)[g] = {ov[2 * g], ov[2 * g + 1]};
    }
  }
  return rc;
}

// One unanchored search of an operation: skips PCRE2 when the required unit
// rules a match out.
int search(const Regex::Impl& impl, Subject& subject, std::size_t start, std::vector<Match::Span>* spans) {
  if (!subject.requiredUnitFrom(impl, start)) return PCRE2_ERROR_NOMATCH;
  return runMatch(impl, subject, start, spans);
}

}  // namespace

// ---------------------------------------------------------------------------
// Public interface

std::u16string_view Match::group(std::size_t n) const {
  // A group that took no part gives an empty view, the same as one that matched the empty string;
  // matched() tells them apart.
  if (!matched(n)) return {};
  return subject.substr(groups[n].start, groups[n].end - groups[n].start);
}

Regex::Regex(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here rather than in the class, because destroying the pointer needs the full
// definition of Impl.
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;
Regex::~Regex() = default;

// Parses, resolves names, compiles and then analyses literals. If a step throws, the unique_ptr
// releases what has been built so far.
Regex Regex::compile(std::string_view source, std::string_view flags) {
  auto impl = std::make_unique<Impl>();
  impl->source = std::string(source);
  for (char f : flags) {
    // An unknown letter lands on `global` merely to give the reference a target; the test that
    // follows throws before the flag is changed.
    bool& flag = f == 'g' ? impl->global : f == 'i' ? impl->ignoreCase : impl->global;
    if ((f != 'g' && f != 'i') || flag)
      throw CompileError("unsupported or repeated flag '" + std::string(1, f) + "' in /" + impl->source + "/" +
                         std::string(flags) + " (only g and i are allowed)");
    flag = true;
  }
  const std::u16string wide = toUtf16(source);
  Parser parser(wide, impl->ignoreCase, impl->source);
  NodePtr root = parser.parse();
  // Has to come before compileImpl, since the emitter writes `ref` as it stands and an unresolved
  // one is negative.
  parser.resolveNamedRefs(*root);
  impl->groups = static_cast<std::size_t>(parser.groupCount());
  impl->names = parser.names();
  compileImpl(*impl, *root, false, false);
  if (Literals required = analyzeLiterals(*root).required) impl->requiredLiterals = std::move(*required);
  return Regex(std::move(impl));
}

Regex Regex::fromLiteral(std::string_view literal) {
  if (literal.size() < 2 || literal.front() != '/') throw CompileError("not a regex literal: " + std::string(literal));
  // The closing slash is the last one not escaped and not inside a class.
  bool inClass = false;
  std::size_t close = std::string_view::npos;
  for (std::size_t i = 1; i < literal.size(); ++i) {
    const char c = literal[i];
    if (c == '\\') {
      ++i;
    } else if (inClass) {
      if (c == ']') inClass = false;
    } else if (c == '[') {
      inClass = true;
    } else if (c == '/') {
      // The first such slash ends the pattern and what follows is the flags: /a[/]b/gi gives the
      // source a[/]b and the flags gi.
      close = i;
      break;
    }
  }
  if (close == std::string_view::npos) throw CompileError("unterminated regex literal: " + std::string(literal));
  return compile(literal.substr(1, close - 1), literal.substr(close + 1));
}

const std::string& Regex::source() const { return impl_->source; }
bool Regex::global() const { return impl_->global; }
bool Regex::ignoreCase() const { return impl_->ignoreCase; }
std::size_t Regex::groupCount() const { return impl_->groups; }
const std::string& Regex::translated() const { return impl_->translated; }
const std::vector<std::u16string>& Regex::requiredLiterals() const { return impl_->requiredLiterals; }

std::optional<Match> Regex::exec(std::u16string_view text, std::size_t from) const {
  // A start equal to the length is allowed, so that an empty match at the end can be found.
  if (from > text.size()) return std::nullopt;
  Match m;
  m.subject = text;
  Subject subject(text);
  // An error such as a match limit is negative too, so it is reported as no match.
  if (search(*impl_, subject, from, &m.groups) <= 0) return std::nullopt;
  return m;
}

bool Regex::test(std::u16string_view text) const {
  Subject subject(text);
  return search(*impl_, subject, 0, nullptr) > 0;
}
// The converted text is a temporary that lives until the call has returned, which is long enough
// for the view of it.
bool Regex::test(std::string_view utf8) const { return test(std::u16string_view(toUtf16(utf8))); }

namespace {

// Collects the matches String.prototype.replace would use. Returns false when
// a match limit was hit: the pattern then counts as not matching at all.
bool collectMatches(const Regex::Impl& impl, std::u16string_view text, std::vector<Match>& out) {
  // One Subject for the whole loop, so the reversed copy and the last required position are worked
  // out once for all matches.
  Subject subject(text);
  std::size_t pos = 0;
  while (pos <= text.size()) {
    Match m;
    m.subject = text;
    const int rc = search(impl, subject, pos, &m.groups);
    if (rc == PCRE2_ERROR_NOMATCH) break;
    if (rc <= 0) return false;
    out.push_back(std::move(m));
    if (!impl.global) break;
    const Match& last = out.back();
    // Steps past an empty match, or the loop would find it again for good. For x* on axb the
    // matches are empty at 0, x at 1-2, then empty at 2 and at 3.
    pos = last.end() == last.index() ? last.end() + 1 : last.end();
  }
  return true;
}

// The rewritten text, or nothing when the pattern does not match.
template <typename Fn>
std::optional<std::u16string> replaceWith(const Regex::Impl& impl, std::u16string_view text, Fn&& insert) {
  std::vector<Match> matches;
  // Matches found before a limit was hit are dropped, so a text is rewritten in full or not at
  // all.
  if (!collectMatches(impl, text, matches) || matches.empty()) return std::nullopt;
  std::u16string out;
  out.reserve(text.size() + 16);
  std::size_t next = 0;
  for (const Match& m : matches) {
    // Copies the gap since the previous match. Matches arrive in order and do not overlap, so
    // `next` is at most m.index().
    out.append(text.substr(next, m.index() - next));
    insert(out, m);
    next = m.end();
  }
  out.append(text.substr(next));
  return out;
}

}  // namespace

// Expands the $ forms of JavaScript's String.prototype.replace. Inserted text goes straight to the
// output and is not scanned again, so a $ inside a captured group stays as it is.
std::u16string expandReplacement(const Match& m, std::u16string_view tpl,
                                 const std::vector<std::pair<std::u16string, std::size_t>>& namedGroups) {
  std::u16string out;
  // Entry 0 is the whole match, so `m.groups` must not be empty.
  const std::size_t captures = m.groups.size() - 1;
  const std::size_t n = tpl.size();
  std::size_t i = 0;
  while (i < n) {
    const char16_t c = tpl[i];
    if (c != u'$' || i + 1 >= n) {
      out.push_back(c);
      ++i;
      continue;
    }
    const char16_t d = tpl[i + 1];
    if (d == u'$') {
      out.push_back(u'$');
      i += 2;
    } else if (d == u'&') {
      out.append(m.whole());
      i += 2;
    } else if (d == u'`') {
      out.append(m.subject.substr(0, m.index()));
      i += 2;
    } else if (d == u'\'') {
      out.append(m.subject.substr(std::min(m.end(), m.subject.size())));
      i += 2;
    } else if (isDigit(d)) {
      std::size_t digits = (i + 2 < n && isDigit(tpl[i + 2])) ? 2 : 1;
      std::size_t index = digits == 2 ? (d - u'0') * 10 + (tpl[i + 2] - u'0') : (d - u'0');
      // Two digits are tried first, then one. With 3 groups, $10 is group 1 followed by a literal
      // 0, while $03 is group 3.
      if (digits == 2 && index > captures) {
        digits = 1;
        index = d - u'0';
      }
      if (index >= 1 && index <= captures) {
        out.append(m.group(index));
      } else {
        // $0, $00 and numbers beyond the last group are copied as written: with 3 groups, $45 puts
        // out $4 here and the 5 on the next turn.
        out.append(tpl.substr(i, 1 + digits));
      }
      i += 1 + digits;
    } else if (d == u'<' && !namedGroups.empty()) {
      const std::size_t close = tpl.find(u'>', i + 2);
      // An unclosed $< is copied as text, and scanning goes on right after it.
      if (close == kNpos) {
        out.append(u"$<");
        i += 2;
      } else {
        const std::u16string_view name = tpl.substr(i + 2, close - i - 2);
        // A name that no group has adds nothing, and the whole $<name> is still consumed.
        for (const auto& [groupName, index] : namedGroups)
          if (groupName == name) out.append(m.group(index));
        i = close + 1;
      }
    } else {
      // Only the $ is written; the character after it is read again as ordinary text.
      out.push_back(u'$');
      ++i;
    }
  }
  return out;
}

std::optional<std::u16string> Regex::replaceIfMatched(std::u16string_view text, std::u16string_view replacement) const {
  // Decided once per call, so a replacement without $ skips the expansion at each match.
  const bool plain = replacement.find(u'$') == kNpos;
  return replaceWith(*impl_, text, [&](std::u16string& out, const Match& m) {
    if (plain) out.append(replacement);
    else out.append(expandReplacement(m, replacement, impl_->names));
  });
}

std::optional<std::u16string> Regex::replaceLiteralIfMatched(std::u16string_view text,
                                                             std::u16string_view replacement) const {
  // Appends the replacement untouched, so $& and $1 come out as those very characters.
  return replaceWith(*impl_, text, [&](std::u16string& out, const Match&) { out.append(replacement); });
}

std::optional<std::u16string> Regex::replaceIfMatched(std::u16string_view text, const Replacer& fn) const {
  return replaceWith(*impl_, text, [&](std::u16string& out, const Match& m) { out.append(fn(m)); });
}

std::u16string Regex::replace(std::u16string_view text, std::u16string_view replacement) const {
  // Returns a copy of the text when nothing matched; replaceIfMatched lets a caller tell that from
  // a replacement that changed nothing.
  return replaceIfMatched(text, replacement).value_or(std::u16string(text));
}

std::string Regex::replace(std::string_view utf8, std::string_view replacement) const {
  // Goes through UTF-16 and back; both converted temporaries last until the end of the full
  // expression, so the views stay valid during the replacement.
  return toUtf8(replace(std::u16string_view(toUtf16(utf8)), std::u16string_view(toUtf16(replacement))));
}

std::u16string Regex::replaceLiteral(std::u16string_view text, std::u16string_view replacement) const {
  return replaceLiteralIfMatched(text, replacement).value_or(std::u16string(text));
}

std::u16string Regex::replace(std::u16string_view text, const Replacer& fn) const {
  return replaceIfMatched(text, fn).value_or(std::u16string(text));
}

}  // namespace parlavista::rx

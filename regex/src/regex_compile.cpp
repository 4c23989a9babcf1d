// Compiling: a parsed pattern is written out as a PCRE2 pattern and compiled
// (see regex_internal.h); the literals every match holds are read from its
// tree.
#include <parlavista/text.h>

#include "regex_internal.h"

#include <limits>
#include <optional>

namespace parlavista::rx {

using namespace detail;

namespace {

// ---------------------------------------------------------------------------
// Shapes of the tree

// Length bounds of what a node can match, in units (kInfinite: unbounded).
std::pair<int, int> lengthBounds(const Node& n) {
  switch (n.kind) {
    case Node::Char:
    case Node::Set: return {1, 1};
    case Node::Start:
    case Node::End:
    case Node::WordBoundary:
    case Node::NotWordBoundary:
    case Node::Look: return {0, 0};
    case Node::Backref: return {0, kInfinite};
    case Node::Group: return lengthBounds(*n.kids[0]);
    case Node::Quant: {
      auto [mn, mx] = lengthBounds(*n.kids[0]);
      const long long lo = static_cast<long long>(mn) * n.min;
      int hi;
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

Literals tidy(std::vector<std::u16string> strings) {
  std::sort(strings.begin(), strings.end());
  strings.erase(std::unique(strings.begin(), strings.end()), strings.end());
  if (strings.size() > kMaxLiterals) return std::nullopt;
  return strings;
}

Literals product(const Literals& a, const Literals& b) {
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

// Appends `unit` to every string of `strings`, as product(strings, {unit})
// does; false (and `strings` unchanged) when that product is nothing.
bool appendToEach(Literals& strings, char16_t unit) {
  if (!strings) return false;
  for (const std::u16string& s : *strings)
    if (s.size() + 1 > kMaxLiteralLength) return false;
  for (std::u16string& s : *strings) s.push_back(unit);
  if (strings->size() > 1) std::sort(strings->begin(), strings->end());
  return true;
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
  if (!candidate || candidate->empty()) return;
  const std::size_t n = shortest(*candidate);
  if (n == 0) return;
  if (!best || n > shortest(*best) || (n == shortest(*best) && candidate->size() < best->size())) best = candidate;
}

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
      out.exact = emptyString();  // zero width
      break;
    case Node::Backref: break;
    case Node::Group: return analyzeLiterals(*n.kids[0]);
    case Node::Quant: {
      const LiteralInfo atom = analyzeLiterals(*n.kids[0]);
      if (n.min >= 1) out.required = atom.required;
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
      Literals run = emptyString();
      for (const auto& kid : n.kids) {
        if (kid->kind == Node::Char) {
          // The common neighbour: one unit more on every string, in place.
          const char16_t unit = canonicalizeCase(kid->ch);
          // consider(out.required, {unit}), without building the set first.
          if (!out.required || (shortest(*out.required) == 1 && out.required->size() > 1))
            out.required = std::vector<std::u16string>{std::u16string(1, unit)};
          if (!appendToEach(out.exact, unit)) out.exact = std::nullopt;
          if (!appendToEach(run, unit)) {
            consider(out.required, run);
            run = std::vector<std::u16string>{std::u16string(1, unit)};
          }
          continue;
        }
        const LiteralInfo info = analyzeLiterals(*kid);
        consider(out.required, info.required);
        out.exact = product(out.exact, info.exact);
        if (Literals longer = product(run, info.exact)) {
          run = std::move(longer);
        } else {
          consider(out.required, run);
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
        if (requiredKnown && info.required)
          required.insert(required.end(), info.required->begin(), info.required->end());
        else requiredKnown = false;
      }
      if (exactKnown) out.exact = tidy(std::move(exact));
      if (requiredKnown) out.required = tidy(std::move(required));
      break;
    }
  }
  consider(out.required, out.exact);
  return out;
}

}  // namespace

namespace {

// Parses the source of `impl` and writes its PCRE2 pattern; returns the tree
// for the literal analysis. Throws CompileError.
ParsedPattern parseInto(Regex::Impl& impl);

}  // namespace

Regex::Impl::~Impl() {
  if (code_) pcre2_code_free(code_);
  if (pcre2_code* jitted = jitCode_.load()) pcre2_code_free(jitted);
}

void Regex::Impl::compile() const {
  std::lock_guard lock(compiling_);
  if (compiled_.load(std::memory_order_relaxed)) return;
  if (parsePending) {
    // Every Impl is made on the heap by a Regex and never declared const:
    // the parse fills in its fields once, here, under the lock, and
    // compiled_ publishes them to the threads that search.
    auto& self = const_cast<Impl&>(*this);
    parseInto(self);
    self.parsePending = false;
  }
  uint32_t options = PCRE2_DOLLAR_ENDONLY | PCRE2_MATCH_UNSET_BACKREF;
  if (ignoreCase) options |= PCRE2_CASELESS;
  if (anchored) options |= PCRE2_ANCHORED;
  // Callouts check positions: keep PCRE2 from making repeats before them possessive.
  if (!checks.empty()) options |= PCRE2_NO_AUTO_POSSESS;

  pcre2_compile_context* ctx = pcre2_compile_context_create(nullptr);
  pcre2_set_character_tables(ctx, caseFolding().tables.data());
  std::u16string wide(translated.begin(), translated.end());
  int err = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* made = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(wide.data()), wide.size(), options, &err, &offset, ctx);
  pcre2_compile_context_free(ctx);
  if (!made) {
    PCRE2_UCHAR message[256];
    pcre2_get_error_message(err, message, 256);
    std::string text;
    for (PCRE2_UCHAR* p = message; *p; ++p) text.push_back(static_cast<char>(*p));
    throw CompileError("cannot compile /" + source + "/ (as " + translated + "): " + text);
  }

  uint32_t requiredType = 0;
  uint32_t requiredUnit = 0;
  if (pcre2_pattern_info(made, PCRE2_INFO_LASTCODETYPE, &requiredType) == 0 && requiredType == 1 &&
      pcre2_pattern_info(made, PCRE2_INFO_LASTCODEUNIT, &requiredUnit) == 0) {
    const auto unit = static_cast<char16_t>(requiredUnit);
    requiredUnits_.push_back(unit);
    if (ignoreCase) {
      const CaseFolding& folding = caseFolding();
      if (auto it = folding.variants.find(unit); it != folding.variants.end()) {
        for (char16_t v : it->second)
          if (v != unit) requiredUnits_.push_back(v);
      }
      if (unit < 256) {
        const auto other = static_cast<char16_t>(folding.tables[256 + unit]);
        if (std::find(requiredUnits_.begin(), requiredUnits_.end(), other) == requiredUnits_.end())
          requiredUnits_.push_back(other);
      }
    }
  }
  // The look-behind checks run from PCRE2's callouts, where nothing may
  // throw: they are compiled with the pattern, not on their first use.
  try {
    for (const LookbehindCheck& check : checks) check.mirrored->code();
  } catch (...) {
    pcre2_code_free(made);
    requiredUnits_.clear();
    throw;
  }
  code_ = made;
  compiled_.store(true, std::memory_order_release);
}

// JIT-compiles a copy of the pattern, so that other threads may go on
// matching code() meanwhile, and publishes it. Called once, by the search
// that reaches the threshold; when JIT is unavailable the interpreter stays.
const pcre2_code* Regex::Impl::compileJit() const {
  pcre2_code* copy = pcre2_code_copy(code_);
  if (!copy) return code_;
  if (pcre2_jit_compile(copy, PCRE2_JIT_COMPLETE) != 0) {
    pcre2_code_free(copy);
    return code_;
  }
  jitCode_.store(copy, std::memory_order_release);
  return copy;
}

namespace {

// Appends \x{h...}: the unit in lower-case hexadecimal, without leading zeros.
void appendHex(std::string& out, char16_t c) {
  static constexpr char kDigits[] = "0123456789abcdef";
  char text[8] = {'\\', 'x', '{'};
  std::size_t n = 3;
  int shift = 12;
  while (shift > 0 && ((c >> shift) & 0xF) == 0) shift -= 4;
  for (; shift >= 0; shift -= 4) text[n++] = kDigits[(c >> shift) & 0xF];
  text[n++] = '}';
  out.append(text, n);
}

void appendUnit(std::string& out, char16_t c) {
  if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) {
    out.push_back(static_cast<char>(c));
  } else {
    appendHex(out, c);
  }
}

void emitImpl(Regex::Impl& impl, const Node& root, bool mirrored, bool anchored);

class Emitter {
 public:
  Emitter(Regex::Impl& impl, bool ignoreCase) : impl_(impl), ignoreCase_(ignoreCase) {}

  // `mirrored`: emit for matching on the reversed subject (sequences reversed,
  // ^ and $ swapped, look-ahead and look-behind swapped).
  void emit(const Node& n, bool mirrored, std::string& out) {
    switch (n.kind) {
      case Node::Char: appendUnit(out, n.ch); return;
      case Node::Set: {
        UnitSet set = n.set;
        if (set.empty()) {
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
      case Node::Start: out += mirrored ? "$" : "^"; return;
      case Node::End: out += mirrored ? "^" : "$"; return;
      case Node::WordBoundary: out += "\\b"; return;
      case Node::NotWordBoundary: out += "\\B"; return;
      case Node::Backref:
        if (mirrored)
          throw CompileError("back-reference inside a variable-length look-behind is not supported: /" + impl_.source +
                             "/");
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
        if (fixedLengthBranches(*n.kids[0])) {
          out += n.negate ? "(?<!" : "(?<=";
          emit(*n.kids[0], mirrored, out);
          out.push_back(')');
          return;
        }
        if (hasCaptureOrBackref(*n.kids[0]))
          throw CompileError(
              "capturing group or back-reference inside a variable-length look-behind is not supported: /" +
              impl_.source + "/");
        if (impl_.checks.size() >= 255)
          throw CompileError("too many variable-length look-behinds: /" + impl_.source + "/");
        LookbehindCheck check;
        check.negate = n.negate;
        check.mirrored = std::make_unique<Regex::Impl>();
        check.mirrored->source = impl_.source;
        check.mirrored->ignoreCase = ignoreCase_;
        emitImpl(*check.mirrored, *n.kids[0], !mirrored, true);
        impl_.checks.push_back(std::move(check));
        out += "(?C" + std::to_string(impl_.checks.size()) + ")";
        return;
      }
      case Node::Quant: {
        const Node& atom = *n.kids[0];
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

// Writes the PCRE2 pattern of `root` into `impl` (and of its variable-length
// look-behinds into their checks); PCRE2 compiles it later (Impl::code).
void emitImpl(Regex::Impl& impl, const Node& root, bool mirrored, bool anchored) {
  Emitter emitter(impl, impl.ignoreCase);
  std::string pattern;
  emitter.emit(root, mirrored, pattern);
  impl.translated = std::move(pattern);
  impl.anchored = anchored;
}

}  // namespace

// ---------------------------------------------------------------------------
// Public interface

Regex::Regex(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;
Regex::~Regex() = default;

namespace {

ParsedPattern parseInto(Regex::Impl& impl) {
  const std::u16string wide = toUtf16(impl.source);
  ParsedPattern parsed = parsePattern(wide, impl.ignoreCase, impl.source);
  impl.groups = parsed.groups;
  impl.names = std::move(parsed.names);
  emitImpl(impl, *parsed.root, false, false);
  return parsed;
}

}  // namespace

Regex Regex::compile(std::string_view source, std::string_view flags, Compile when) {
  auto impl = std::make_unique<Impl>();
  impl->source = std::string(source);
  for (char f : flags) {
    bool& flag = f == 'g' ? impl->global : f == 'i' ? impl->ignoreCase : impl->global;
    if ((f != 'g' && f != 'i') || flag)
      throw CompileError("unsupported or repeated flag '" + std::string(1, f) + "' in /" + impl->source + "/" +
                         std::string(flags) + " (only g and i are allowed)");
    flag = true;
  }
  if (when.deferred() && when.known()) {
    // A pattern of the shipped tables was parsed when the program was built:
    // its literals are known, and the rest waits for its first search.
    if (when.known()(impl->source, impl->global, impl->ignoreCase, impl->requiredLiterals)) {
      impl->parsePending = true;
      return Regex(std::move(impl));
    }
  }
  ParsedPattern parsed = parseInto(*impl);
  if (!when.deferred()) impl->code();
  LiteralInfo literals = analyzeLiterals(*parsed.root);
  if (literals.required) impl->requiredLiterals = std::move(*literals.required);
  return Regex(std::move(impl));
}

Regex Regex::fromLiteral(std::string_view literal, Compile when) {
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
      close = i;
      break;
    }
  }
  if (close == std::string_view::npos) throw CompileError("unterminated regex literal: " + std::string(literal));
  return compile(literal.substr(1, close - 1), literal.substr(close + 1), when);
}

const std::string& Regex::source() const { return impl_->source; }
bool Regex::global() const { return impl_->global; }
bool Regex::ignoreCase() const { return impl_->ignoreCase; }
std::size_t Regex::groupCount() const {
  impl_->code();  // a pattern parsed on its first use is parsed now
  return impl_->groups;
}
const std::string& Regex::translated() const {
  impl_->code();
  return impl_->translated;
}
void Regex::compileNow() const { impl_->code(); }
const std::vector<std::u16string>& Regex::requiredLiterals() const { return impl_->requiredLiterals; }

}  // namespace parlavista::rx

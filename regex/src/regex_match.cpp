// Matching: tests, searches and String.prototype.replace over a compiled
// pattern (see regex_internal.h).
#include <parlavista/per_thread.h>
#include <parlavista/text.h>

#include "regex_internal.h"

#include <bit>
#include <cstring>

namespace parlavista::rx {

using namespace detail;

namespace {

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
  std::vector<std::unique_ptr<MatchSlot>> slots;
  std::size_t depth = 0;
};

// The text one operation matches against (a test, an exec, or every match of
// a replace). What several matches of the operation need about the whole text
// is worked out once here: the reversed copy that variable-length look-behinds
// run on, and where the pattern's required unit last occurs.
class Subject {
 public:
  explicit Subject(std::u16string_view text, std::u16string_view reversed = {}) : text_(text), reversed_(reversed) {}

  std::u16string_view text() const { return text_; }

  std::u16string_view reversed() {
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

// The last position of `unit` in `text` at or after `from`, or kNpos. With
// the GNU C library on a little-endian machine the search runs over bytes
// with memrchr (vectorized there), which matters on long texts where the unit
// is absent: a byte hit that is not the whole unit at a unit boundary is
// skipped. Elsewhere (Windows' C library has no memrchr) it is a plain
// backward search over units.
std::size_t lastUnitFrom(std::u16string_view text, char16_t unit, std::size_t from) {
  if (from >= text.size()) return kNpos;
#if defined(__GLIBC__)
  if constexpr (std::endian::native == std::endian::little) {
    const auto* begin = reinterpret_cast<const unsigned char*>(text.data() + from);
    const auto low = static_cast<unsigned char>(unit & 0xFF);
    const auto high = static_cast<unsigned char>(unit >> 8);
    std::size_t bytes = (text.size() - from) * 2;
    while (bytes > 0) {
      const void* hit = memrchr(begin, low, bytes);
      if (!hit) return kNpos;
      const auto offset = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - begin);
      if (offset % 2 == 0 && begin[offset + 1] == high) return from + offset / 2;
      bytes = offset;
    }
    return kNpos;
  }
#endif
  const std::size_t at = text.rfind(unit);
  return at != std::u16string_view::npos && at >= from ? at : kNpos;
}

bool Subject::requiredUnitFrom(const Regex::Impl& impl, std::size_t start) {
  const std::vector<char16_t>& requiredUnits = impl.requiredUnits();
  if (requiredUnits.empty()) return true;
  if (!lastRequiredKnown_) {
    // Each unit is looked for only after the last one found so far.
    lastRequired_ = kNpos;
    for (char16_t unit : requiredUnits) {
      const std::size_t at = lastUnitFrom(text_, unit, lastRequired_ == kNpos ? 0 : lastRequired_ + 1);
      if (at != kNpos) lastRequired_ = at;
    }
    lastRequiredKnown_ = true;
  }
  return lastRequired_ != kNpos && lastRequired_ >= start;
}

struct CalloutState {
  const Regex::Impl* impl;
  Subject* subject;
};

int runMatch(const Regex::Impl& impl, Subject& subject, std::size_t start, std::vector<Match::Span>* spans,
             Match::Span* whole = nullptr);

int calloutFunction(pcre2_callout_block* block, void* data) {
  auto* state = static_cast<CalloutState*>(data);
  const std::size_t index = block->callout_number - 1;
  if (index >= state->impl->checks.size()) return 0;
  const LookbehindCheck& check = state->impl->checks[index];
  // The mirrored body runs on the reversed text, whose own reverse is the text.
  Subject mirrored(state->subject->reversed(), state->subject->text());
  const std::size_t mirroredPos = state->subject->text().size() - block->current_position;
  const int rc = runMatch(*check.mirrored, mirrored, mirroredPos, nullptr);
  if (rc < 0 && rc != PCRE2_ERROR_NOMATCH) return PCRE2_ERROR_CALLOUT;  // a limit was hit: give up the whole match
  const bool found = rc > 0;
  return found != check.negate ? 0 : 1;
}

int runMatch(const Regex::Impl& impl, Subject& subject, std::size_t start, std::vector<Match::Span>* spans,
             Match::Span* whole) {
  ThreadSlots& slots = perThread<ThreadSlots>();
  if (slots.depth >= 64) return PCRE2_ERROR_DEPTHLIMIT;
  if (slots.slots.size() <= slots.depth) slots.slots.push_back(std::make_unique<MatchSlot>());
  MatchSlot& slot = *slots.slots[slots.depth];
  if (!slot.context) {
    slot.context = pcre2_match_context_create(nullptr);
    slot.jitStack = pcre2_jit_stack_create(32 * 1024, 8 * 1024 * 1024, nullptr);
    pcre2_jit_stack_assign(slot.context, nullptr, slot.jitStack);
    pcre2_set_match_limit(slot.context, 10'000'000);
    pcre2_set_depth_limit(slot.context, 100'000);
    pcre2_set_heap_limit(slot.context, 64 * 1024);  // KiB
  }
  // First, as it may parse and compile the pattern (and throw when it
  // cannot); its groups and checks are known from then on.
  const pcre2_code* code = impl.codeForSearch();
  const uint32_t pairs = static_cast<uint32_t>(impl.groups + 1);
  if (slot.pairs < pairs) {
    if (slot.data) pcre2_match_data_free(slot.data);
    slot.data = pcre2_match_data_create(std::max<uint32_t>(pairs, 10), nullptr);
    slot.pairs = std::max<uint32_t>(pairs, 10);
  }
  CalloutState state{&impl, &subject};
  pcre2_set_callout(slot.context, impl.checks.empty() ? nullptr : calloutFunction, &state);

  const std::u16string_view text = subject.text();
  ++slots.depth;
  const auto subjectUnits = reinterpret_cast<PCRE2_SPTR>(text.data());
  const int rc = code != impl.code()
                     ? pcre2_jit_match(code, subjectUnits, text.size(), start, 0, slot.data, slot.context)
                     : pcre2_match(code, subjectUnits, text.size(), start, 0, slot.data, slot.context);
  --slots.depth;
  if (rc > 0 && spans) {
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(slot.data);
    spans->assign(impl.groups + 1, Match::Span{});
    for (std::size_t g = 0; g <= impl.groups && g < static_cast<std::size_t>(rc); ++g) {
      if (ov[2 * g] != PCRE2_UNSET) (*spans)[g] = {ov[2 * g], ov[2 * g + 1]};
    }
  }
  if (rc > 0 && whole) {
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(slot.data);
    *whole = {ov[0], ov[1]};
  }
  return rc;
}

// One unanchored search of an operation: skips PCRE2 when the required unit
// rules a match out.
int search(const Regex::Impl& impl, Subject& subject, std::size_t start, std::vector<Match::Span>* spans,
           Match::Span* whole = nullptr) {
  if (!subject.requiredUnitFrom(impl, start)) return PCRE2_ERROR_NOMATCH;
  return runMatch(impl, subject, start, spans, whole);
}

}  // namespace

// ---------------------------------------------------------------------------
// Public interface

std::u16string_view Match::group(std::size_t n) const {
  if (!matched(n)) return {};
  return subject.substr(groups[n].start, groups[n].end - groups[n].start);
}

std::optional<Match> Regex::exec(std::u16string_view text, std::size_t from) const {
  if (from > text.size()) return std::nullopt;
  Match m;
  m.subject = text;
  Subject subject(text);
  if (search(*impl_, subject, from, &m.groups) <= 0) return std::nullopt;
  return m;
}

std::size_t Regex::countMatches(std::u16string_view text, std::size_t limit) const {
  Subject subject(text);
  std::size_t count = 0;
  std::size_t from = 0;
  Match::Span whole;
  while (from <= text.size() && from < limit && search(*impl_, subject, from, nullptr, &whole) > 0) {
    ++count;
    from = whole.end == whole.start ? whole.end + 1 : whole.end;
  }
  return count;
}

bool Regex::test(std::u16string_view text) const {
  Subject subject(text);
  return search(*impl_, subject, 0, nullptr) > 0;
}
bool Regex::test(std::string_view utf8) const { return test(std::u16string_view(toUtf16(utf8))); }

namespace {

// The rewritten text, or nothing when the pattern does not match: the
// matches String.prototype.replace would use, each replaced by what `insert`
// appends as it is found. A match limit hit on any search makes the pattern
// count as not matching at all.
template <typename Fn>
std::optional<std::u16string> replaceWith(const Regex::Impl& impl, std::u16string_view text, Fn&& insert) {
  Subject subject(text);
  Match m;
  m.subject = text;
  std::optional<std::u16string> out;
  std::size_t next = 0;  // the text up to here is in `out`
  std::size_t pos = 0;
  while (pos <= text.size()) {
    const int rc = search(impl, subject, pos, &m.groups);
    if (rc == PCRE2_ERROR_NOMATCH) break;
    if (rc <= 0) return std::nullopt;
    if (!out) {
      out.emplace();
      out->reserve(text.size() + 16);
    }
    out->append(text.substr(next, m.index() - next));
    insert(*out, m);
    next = m.end();
    if (!impl.global) break;
    pos = m.end() == m.index() ? m.end() + 1 : m.end();
  }
  if (out) out->append(text.substr(next));
  return out;
}

}  // namespace

std::u16string expandReplacement(const Match& m, std::u16string_view tpl,
                                 const std::vector<std::pair<std::u16string, std::size_t>>& namedGroups) {
  std::u16string out;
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
      if (digits == 2 && index > captures) {
        digits = 1;
        index = d - u'0';
      }
      if (index >= 1 && index <= captures) {
        out.append(m.group(index));
      } else {
        out.append(tpl.substr(i, 1 + digits));
      }
      i += 1 + digits;
    } else if (d == u'<' && !namedGroups.empty()) {
      const std::size_t close = tpl.find(u'>', i + 2);
      if (close == kNpos) {
        out.append(u"$<");
        i += 2;
      } else {
        const std::u16string_view name = tpl.substr(i + 2, close - i - 2);
        for (const auto& [groupName, index] : namedGroups)
          if (groupName == name) out.append(m.group(index));
        i = close + 1;
      }
    } else {
      out.push_back(u'$');
      ++i;
    }
  }
  return out;
}

std::optional<std::u16string> Regex::replaceIfMatched(std::u16string_view text, std::u16string_view replacement) const {
  const bool plain = replacement.find(u'$') == kNpos;
  return replaceWith(*impl_, text, [&](std::u16string& out, const Match& m) {
    if (plain) out.append(replacement);
    else out.append(expandReplacement(m, replacement, impl_->names));
  });
}

std::optional<std::u16string> Regex::replaceLiteralIfMatched(std::u16string_view text,
                                                             std::u16string_view replacement) const {
  return replaceWith(*impl_, text, [&](std::u16string& out, const Match&) { out.append(replacement); });
}

std::optional<std::u16string> Regex::replaceIfMatched(std::u16string_view text, const Replacer& fn) const {
  return replaceWith(*impl_, text, [&](std::u16string& out, const Match& m) { out.append(fn(m)); });
}

std::u16string Regex::replace(std::u16string_view text, std::u16string_view replacement) const {
  return replaceIfMatched(text, replacement).value_or(std::u16string(text));
}

std::string Regex::replace(std::string_view utf8, std::string_view replacement) const {
  return toUtf8(replace(std::u16string_view(toUtf16(utf8)), std::u16string_view(toUtf16(replacement))));
}

std::u16string Regex::replaceLiteral(std::u16string_view text, std::u16string_view replacement) const {
  return replaceLiteralIfMatched(text, replacement).value_or(std::u16string(text));
}

std::u16string Regex::replace(std::u16string_view text, const Replacer& fn) const {
  return replaceIfMatched(text, fn).value_or(std::u16string(text));
}

}  // namespace parlavista::rx
/*
 * Builds case-insensitive patterns that find a term in a text, keeps compiled ones for reuse, and
 * tells whether a span of text lies inside a longer term. A term is escaped and put between the
 * two halves of its shape. TermPatternStore shares its patterns through pointers, so one a caller
 * holds outlives a clearing of the store. EnclosingTerms runs its collector, if it has one, before
 * it tries its patterns.
 */
#include "parlavista/term_pattern.h"

#include <parlavista/text.h>

namespace parlavista {

namespace {

struct ShapeText {
  std::string_view before, after;
};

// By TermShape.
constexpr std::array<ShapeText, kTermShapeCount> kShapes = {{
    {R"((?:^|\b))", R"((?=\s|$|[-.,?!/]))"},
    {R"((?:^|\b))", R"((?=\s|$|[.,?!]))"},
    {R"((?:^|\b))", R"((?=\s|$|[.,?!\]]))"},
    {R"(\b)", R"(\b)"},
    {R"((?:^|\b)(?:dj|donjon)(?:\s+(?:du|de\s+la|des|de\s+l['']|d['']|de))?\s+)", R"((?=\s|$|[-.,?!/]))"},
    {R"((?:^|\b))", R"(\s+dungeon(?=\s|$|[-.,?!/]))"},
    {R"((?:^|\b)(?:mazmorra|mazmo)(?:\s+(?:de\s+la|del|de))?\s+)", R"((?=\s|$|[-.,?!/]))"},
    {R"((?:^|\b)(?:calabou[çc]o|cala)(?:\s+(?:do|da|de))?\s+)", R"((?=\s|$|[-.,?!/]))"},
}};

}  // namespace

std::string termShapeSource(TermShape shape, std::string_view term) {
  const ShapeText& text = kShapes[static_cast<std::size_t>(shape)];
  return std::string(text.before) + escapeRegExp(term) + std::string(text.after);
}

rx::Regex termShapePattern(TermShape shape, std::string_view term) {
  return rx::Regex::compile(termShapeSource(shape, term), "gi");
}

std::string termBoundaryPatternSource(std::string_view term) { return termShapeSource(TermShape::Boundary, term); }

rx::Regex termBoundaryPattern(std::string_view term) { return termShapePattern(TermShape::Boundary, term); }

bool isLevelForm(std::u16string_view lowerTrimmed) {
  // Every such form has seven units or more, starts with "niv", "nív" or
  // "lev" (in either case: the pattern ignores case) and ends with a digit;
  // the pattern is compiled the first time a form passes these checks.
  if (lowerTrimmed.size() < 7) return false;
  // Setting bit 0x20 lowers ASCII letters and turns Í (0xCD) into í (0xED); the pattern rejects
  // other units this merges.
  const char16_t first = lowerTrimmed[0] | 0x20, second = lowerTrimmed[1] | 0x20, third = lowerTrimmed[2] | 0x20;
  if (!(first == u'n' && (second == u'i' || second == u'í')) && !(first == u'l' && second == u'e')) return false;
  if (third != u'v' || lowerTrimmed.back() < u'0' || lowerTrimmed.back() > u'9') return false;
  static const rx::Regex level = rx::Regex::fromLiteral(R"re(/^(?:niveau|level|nivel|n[ií]vel)\s+\d+$/i)re");
  return level.test(lowerTrimmed);
}

std::shared_ptr<const rx::Regex> TermPatternStore::get(TermShape shape, std::string_view term) {
  Map& map = patterns_[static_cast<std::size_t>(shape)];
  {
    std::lock_guard lock(mutex_);
    if (auto it = map.find(term); it != map.end()) return it->second;
  }
  // Compiled outside the lock so other threads aren't held up; if two compile the same term,
  // try_emplace keeps the one stored first.
  auto compiled = std::make_shared<const rx::Regex>(termShapePattern(shape, term));
  std::lock_guard lock(mutex_);
  // A full store is emptied for all shapes at once, before the new pattern goes in.
  if (size_ >= kCapacity) {
    for (Map& m : patterns_) m.clear();
    size_ = 0;
  }
  auto [it, added] = map.try_emplace(std::string(term), std::move(compiled));
  if (added) ++size_;
  return it->second;
}

std::size_t TermPatternStore::size() const {
  std::lock_guard lock(mutex_);
  return size_;
}

void EnclosingTerms::add(std::shared_ptr<const rx::Regex> pattern, std::u16string rendering) {
  terms_.push_back({std::move(pattern), std::move(rendering)});
}

bool EnclosingTerms::encloses(std::u16string_view text, std::size_t start, std::size_t end,
                              std::u16string_view rendering) {
  if (collect_) {
    // Moved out and reset before the call, so the collector runs once and can't start itself again
    // through encloses.
    const Collector collect = std::move(collect_);
    collect_ = nullptr;
    collect(*this);
  }
  for (const Term& term : terms_) {
    if (term.rendering == rendering) continue;
    // Matches come left to right; none after `start` can hold the span.
    for (std::size_t from = 0; from <= text.size();) {
      const std::optional<rx::Match> m = term.pattern->exec(text, from);
      if (!m || m->index() > start) break;
      // For the span 3 to 6, a match from 0 to 10 encloses it; one from 3 to 6 doesn't, being no
      // longer.
      if (m->end() >= end && m->end() - m->index() > end - start) return true;
      // An empty match moves on by one unit, or the loop would find it for ever.
      from = m->end() > m->index() ? m->end() : m->index() + 1;
    }
  }
  return false;
}

}  // namespace parlavista

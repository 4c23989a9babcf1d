/*
 * Swaps protected text for numbered tokens and puts it back after translation, even when
 * separators were added inside a token or its case changed. The number is the target's position in
 * the table, shared by adding, matching and restoring.
 */
#include "parlavista/placeholders.h"

#include <parlavista/regex.h>
#include <parlavista/text.h>

namespace parlavista {

std::u16string PlaceholderTable::placeholderFor(std::size_t index) {
  return u"ZzDofus" + toUtf16(std::to_string(index)) + u"zZ";
}

const std::u16string& PlaceholderTable::add(std::u16string target) {
  // The size before the push is the new index: the first target gets ZzDofus0zZ.
  pairs_.push_back({placeholderFor(pairs_.size()), std::move(target)});
  return pairs_.back().placeholder;
}

std::string restorePatternSource(std::size_t index) {
  // The closing letters must follow the number, so index 1 cannot match inside ZzDofus12zZ.
  return R"((?:Zz|ZZ|zz)[\s_\-]*Dofus[\s_\-]*)" + std::to_string(index) + R"([\s_\-]*(?:zZ|ZZ|zz))";
}

const rx::Regex& RestorePatterns::operator[](std::size_t index) {
  std::lock_guard lock(mutex_);
  while (patterns_.size() <= index)
    patterns_.push_back(rx::Regex::compile(restorePatternSource(patterns_.size()), "gi"));
  return patterns_[index];
}

namespace {

// Every placeholder, however mangled, still spells "dofus": a text without it
// has nothing to restore.
bool mayHoldPlaceholder(std::u16string_view text) {
  for (std::size_t i = 0; i + 5 <= text.size(); ++i) {
    if ((text[i] | 0x20) == u'd' && (text[i + 1] | 0x20) == u'o' && (text[i + 2] | 0x20) == u'f' &&
        (text[i + 3] | 0x20) == u'u' && (text[i + 4] | 0x20) == u's')
      return true;
  }
  return false;
}

}  // namespace

std::u16string PlaceholderTable::restore(std::u16string text, RestorePatterns& patterns) const {
  for (int pass = 0; pass < 3; ++pass) {
    if (!mayHoldPlaceholder(text)) break;
    bool restored = false;
    // Last to first: a later target may hold an earlier placeholder, which this same pass then
    // still restores.
    for (std::size_t i = pairs_.size(); i-- > 0;) {
      if (auto next = patterns[i].replaceLiteralIfMatched(text, pairs_[i].target)) {
        text = std::move(*next);
        restored = true;
      }
    }
    if (!restored) break;
  }
  return text;
}

}  // namespace parlavista

// The literal reference of the offline translator's lexicon steps: every
// entry scanned and every pattern built on each call, step by step as the
// translator's algorithm states them. The indexed translator must agree with
// it on every line.
#pragma once

#include "offline_steps.h"

#include <parlavista/lexicon.h>
#include <parlavista/term_stop_words.h>
#include <parlavista/text.h>

#include <memory>

namespace parlavista::offline {

// Answers lexicon queries with finished UTF-16 text: a candidate pairs the form to look for with
// its replacement. The text searches trim and lower-case a form to get the key, but hand back the
// form as the entry writes it. The dungeon walks leave matching to the caller and number the
// forms, so that a walk can continue from a given number. Expressions come from pattern and live
// in a holder the caller supplies; the object itself keeps nothing but the shared list.
class LiteralLexicon final : public LexiconView {
 public:
  // The list must not be null, since the scans dereference it directly.
  explicit LiteralLexicon(std::shared_ptr<const EntryList> list) : list_(std::move(list)) {}

  const EntryList& entries() const override { return *list_; }

  std::optional<std::u16string> wholeLineAnswer(std::u16string_view key, LanguageCode source,
                                                LanguageCode target) const override {
    for (const LexiconEntry& entry : *list_) {
      const std::string_view rendering = renderingFor(entry, target);
      if (rendering.empty()) continue;
      bool answers = false;
      if (source == LanguageCode::fr) {
        answers = lower(entry.fr) == key;
        // Once a form has matched, the short circuit spares the remaining aliases the conversion;
        // the answer is the same whichever form matched.
        for (std::string_view alias : entry.aliases()) answers = answers || lower(alias) == key;
      } else {
        const std::optional<std::string_view> form = present(entry, source);
        answers = form && lower(*form) == key;
      }
      if (answers) return toUtf16(rendering);
    }
    return std::nullopt;
  }

  std::vector<TermCandidate> candidatesForPair(std::u16string_view text, LanguageCode source,
                                               LanguageCode target) const override {
    std::vector<TermCandidate> out;
    std::uint64_t order = 0;
    for (const LexiconEntry& entry : *list_) {
      // Raised ahead of the skips, so it is the entry's position counted from 1: if the first
      // entry has no target form, candidates of the second still carry 2.
      ++order;
      const std::string_view targetForm = formIn(entry, target);
      if (targetForm.empty()) continue;
      const std::string_view sourceForm = formIn(entry, source);
      // For French this looks at the main name and not at the aliases: a one-word name takes its
      // aliases down with it, while a one-word alias of a longer name goes on to the search.
      if (entry.context_sensitive && sourceForm.find(' ') == std::string_view::npos) continue;
      std::vector<std::string_view> forms;
      if (source == LanguageCode::fr) {
        forms.push_back(entry.fr);
        for (std::string_view alias : entry.aliases()) forms.push_back(alias);
      } else {
        forms.push_back(sourceForm);
      }
      for (std::string_view form : forms) {
        const std::u16string f = toUtf16(form);
        if (f.size() < 3) continue;
        const std::u16string k(trimJs(toLowerJs(f)));
        if (isTermStopWord(toUtf8(k)) || text.find(k) == std::u16string_view::npos) continue;
        out.push_back({f, toUtf16(targetForm), order});
      }
    }
    return out;
  }

  std::vector<TermCandidate> frenchCandidates(std::u16string_view text) const override {
    std::vector<TermCandidate> out;
    for (const LexiconEntry& entry : *list_) {
      if (entry.context_sensitive && entry.fr.find(' ') == std::string_view::npos) continue;
      std::vector<std::string_view> forms{entry.fr};
      for (std::string_view alias : entry.aliases()) forms.push_back(alias);
      for (std::string_view form : forms) {
        const std::u16string f = toUtf16(form);
        if (f.size() < 3) continue;
        const std::u16string k(trimJs(toLowerJs(f)));
        if (isTermStopWord(toUtf8(k)) || isLevelForm(k)) continue;
        // Repeats the entry's test for each form, so a one-word alias of a longer
        // context-sensitive name is refused here, though candidatesForPair lets it through.
        if (entry.context_sensitive && k.find(u' ') == std::u16string::npos) continue;
        if (text.find(k) == std::u16string_view::npos) continue;
        out.push_back({f, toUtf16(entry.en), 0});
      }
    }
    return out;
  }

  std::vector<TermCandidate> englishCandidates(std::u16string_view text) const override {
    std::vector<TermCandidate> out;
    for (const LexiconEntry& entry : *list_) {
      const std::u16string en = toUtf16(entry.en);
      // Two code units are enough for an English name, against three in the French search, and
      // context sensitivity plays no part.
      if (en.size() < 2) continue;
      const std::u16string k(trimJs(toLowerJs(en)));
      if (isTermStopWord(toUtf8(k)) || text.find(k) == std::u16string_view::npos) continue;
      out.push_back({en, toUtf16(entry.fr), 0});
    }
    return out;
  }

  // Every form of the walk, matching or not: the routes test each one.
  std::vector<TermCandidate> frenchDungeonForms(std::u16string_view, std::uint64_t from) const override {
    std::vector<TermCandidate> out;
    std::uint64_t order = 0;
    for (const LexiconEntry& entry : *list_) {
      if (entry.en.empty() || entry.fr.empty() || jsLength(entry.fr) < 2) {
        // Skipping an entry must not shift the numbers of those after it, so its name and aliases
        // are counted as if walked: with two aliases, order goes from 5 to 8.
        order += 1 + entry.aliases().size();
        continue;
      }
      std::vector<std::string_view> forms{entry.fr};
      for (std::string_view alias : entry.aliases()) forms.push_back(alias);
      for (std::string_view form : forms) {
        // Taken before the filters, so a form dropped as a stop word or for its question mark
        // leaves a gap and the next form keeps its number.
        const std::uint64_t at = order++;
        if (at < from) continue;
        const std::u16string f = toUtf16(form);
        if (f.size() < 2 || f.find(u'?') != std::u16string::npos) continue;
        if (isTermStopWord(toUtf8(trimJs(toLowerJs(f))))) continue;
        out.push_back({f, englishDungeonName(entry.en), at});
      }
    }
    return out;
  }

  std::vector<TermCandidate> englishDungeonForms(std::u16string_view, std::uint64_t from) const override {
    std::vector<TermCandidate> out;
    std::uint64_t order = 0;
    for (const LexiconEntry& entry : *list_) {
      const std::uint64_t at = order++;
      if (at < from || entry.en.empty() || entry.fr.empty() || jsLength(entry.en) < 2) continue;
      // The replacement puts the French word in front: "Royal Gobball" with the French name
      // "Bouftou Royal" gives "donjon Bouftou Royal".
      out.push_back({toUtf16(entry.en), u"donjon " + toUtf16(entry.fr), at});
    }
    return out;
  }

  // Built anew on every call.
  const rx::Regex& pattern(Shape shape, std::u16string_view form,
                           std::vector<std::shared_ptr<const rx::Regex>>& holder) const override {
    // The holder owns the expression, so the returned reference stays valid while the caller keeps
    // that element. Later calls may grow the vector, which moves the pointers but not the
    // expressions they own.
    holder.push_back(std::make_shared<const rx::Regex>(rx::Regex::compile(shapeSource(shape, form), "gi")));
    return *holder.back();
  }

 private:
  static std::u16string lower(std::string_view form) { return toLowerJs(toUtf16(form)); }
  static std::optional<std::string_view> present(const LexiconEntry& entry, LanguageCode language) {
    switch (language) {
      case LanguageCode::fr: return entry.fr;
      case LanguageCode::en: return entry.en;
      case LanguageCode::es: return entry.es;
      case LanguageCode::pt: return entry.pt;
    }
    return std::nullopt;
  }

  std::shared_ptr<const EntryList> list_;
};

}  // namespace parlavista::offline

// The literal reference of the lexicon steps of both translators: every entry
// scanned and every form tried on each call, step by step as the algorithms
// state them. The term index (indexedLexicon) must agree with it on every
// line.
#pragma once

#include <parlavista/lexicon.h>
#include <parlavista/lexicon_view.h>
#include <parlavista/regex.h>
#include <parlavista/term_stop_words.h>
#include <parlavista/text.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace parlavista {

// Answers lexicon queries by walking the entry list from front to back, so list order decides
// which whole-line answer wins and in what order candidates come out. The candidate searches turn
// a form into a trimmed lower-case key and look for it in the text by exact code units, so the
// text has to arrive in lower case already. The dungeon walks ignore the text and number the forms
// instead, which lets a caller continue from a given number. Candidates refer to their entry by
// index. State is fixed at construction: the shared list and the UTF-16 forms derived from it.
class LiteralLexicon final : public LexiconView {
 public:
  explicit LiteralLexicon(std::shared_ptr<const EntryList> list) : list_(std::move(list)) {
    // The parameter has been moved from by now, so the loop reads list_, which must not be null.
    // Forms are pushed in the order fr, en, es, pt, and formUtf16 depends on exactly that order.
    for (const LexiconEntry& entry : *list_)
      for (LanguageCode language : {LanguageCode::fr, LanguageCode::en, LanguageCode::es, LanguageCode::pt})
        forms16_.push_back(toUtf16(formIn(entry, language)));
  }

  const EntryList& entries() const override { return *list_; }

  std::u16string_view formUtf16(std::uint32_t entry, LanguageCode language) const override {
    // The numeric value of the language is the offset, so LanguageCode has to count fr, en, es, pt
    // from 0 to 3: entry 2 in Spanish reads slot 2 * 4 + 2 = 10. The returned view points into
    // forms16_ and must not outlive this object.
    return forms16_[std::size_t{entry} * 4 + static_cast<std::size_t>(language)];
  }

  std::optional<std::uint32_t> wholeLineAnswer(std::u16string_view key, SourceLanguage source,
                                               LanguageCode target) const override {
    for (std::uint32_t i = 0; i < list_->size(); ++i) {
      const LexiconEntry& entry = (*list_)[i];
      // Passing over an entry with nothing to show in the target lets a later entry with the same
      // form answer.
      if (renderingFor(entry, target).empty()) continue;
      std::vector<std::optional<std::string_view>> forms;
      if (source.isAuto() || source == LanguageCode::fr) {
        forms.push_back(entry.fr);
        for (std::string_view alias : entry.aliases()) forms.push_back(alias);
      }
      if (source.isAuto()) {
        forms.push_back(entry.en);
        forms.push_back(entry.es);
        forms.push_back(entry.pt);
      } else if (source != LanguageCode::fr) {
        forms.push_back(present(entry, *source.code()));
      }
      // An absent form is skipped. Forms are lower-cased but not trimmed, and the key is compared
      // as given, so it must already be in lower case.
      for (const auto& form : forms)
        if (form && lower(*form) == key) return i;
    }
    return std::nullopt;
  }

  // --- the translation pipeline ---

  std::vector<TermCandidate> chatLineCandidates(std::u16string_view text, SourceLanguage source,
                                                LanguageCode target) const override {
    std::vector<TermCandidate> out;
    for (std::uint32_t i = 0; i < list_->size(); ++i) {
      const LexiconEntry& entry = (*list_)[i];
      if (formIn(entry, target).empty()) continue;
      std::vector<std::string_view> forms;
      if (source.isAuto() || source == LanguageCode::fr) {
        forms.push_back(entry.fr);
        for (std::string_view alias : entry.aliases()) forms.push_back(alias);
      }
      if (source.isAuto()) {
        for (LanguageCode language : {LanguageCode::en, LanguageCode::es, LanguageCode::pt})
          forms.push_back(formIn(entry, language));
      } else if (source != LanguageCode::fr) {
        forms.push_back(formIn(entry, *source.code()));
      }
      // One entry can yield several candidates: with source auto, an entry named Tofu in both
      // French and English gives two for the text "tofu", each of length 4 and with the same
      // index.
      for (std::string_view form : forms)
        if (const auto length = foundFormLength(entry, form, text)) out.push_back({form, *length, i, 0});
    }
    return out;
  }

  // Every form of every dungeon item, matching or not: the pipeline tests each.
  std::vector<TermCandidate> chatLineDungeonForms(std::u16string_view, std::uint64_t from) const override {
    std::vector<TermCandidate> out;
    std::uint64_t order = 0;
    for (std::uint32_t i = 0; i < list_->size(); ++i) {
      const LexiconEntry& entry = (*list_)[i];
      // The two name searches are case-sensitive and look at the French name alone, whatever the
      // category.
      const bool item = entry.category == "boss" || entry.category == "monster" ||
                        entry.fr.find("Comte") != std::string_view::npos ||
                        entry.fr.find("Nidas") != std::string_view::npos;
      std::vector<std::string_view> forms{entry.fr, entry.en, formIn(entry, LanguageCode::es),
                                          formIn(entry, LanguageCode::pt)};
      for (std::string_view alias : entry.aliases()) forms.push_back(alias);
      for (std::string_view form : forms) {
        // The number is taken before the filters, so rejected forms use one up too and the
        // numbering depends on the list alone. If the first entry has two aliases it takes 0 to 5
        // and the second starts at 6; from = 6 then skips the first entry entirely.
        const std::uint64_t at = order++;
        if (!item || at < from || jsLength(form) < 2) continue;
        out.push_back({form, static_cast<std::uint32_t>(jsLength(form)), i, at});
      }
    }
    return out;
  }

  // --- the offline translator ---

  std::vector<TermCandidate> pairCandidates(std::u16string_view text, LanguageCode source,
                                            LanguageCode target) const override {
    std::vector<TermCandidate> out;
    std::uint64_t order = 0;
    for (std::uint32_t i = 0; i < list_->size(); ++i) {
      const LexiconEntry& entry = (*list_)[i];
      // Counted before the skips, so this is the entry's position starting at 1, shared by its
      // forms.
      ++order;
      if (formIn(entry, target).empty()) continue;
      const std::string_view sourceForm = formIn(entry, source);
      // The test reads the main source form. A context-sensitive entry with a one-word French name
      // is dropped together with its aliases, while a one-word alias of a longer name still
      // passes.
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
        // Length is measured before trimming, and the candidate carries this untrimmed length.
        // Level forms are not filtered here, unlike in foundFormLength.
        if (f.size() < 3) continue;
        const std::u16string k(trimJs(toLowerJs(f)));
        if (isTermStopWord(toUtf8(k)) || text.find(k) == std::u16string_view::npos) continue;
        out.push_back({form, static_cast<std::uint32_t>(f.size()), i, order});
      }
    }
    return out;
  }

  std::vector<TermCandidate> frenchCandidates(std::u16string_view text) const override {
    std::vector<TermCandidate> out;
    for (std::uint32_t i = 0; i < list_->size(); ++i) {
      const LexiconEntry& entry = (*list_)[i];
      // Judges the whole entry by its French name, so even an alias of several words is dropped,
      // which chatLineCandidates would still try. foundFormLength then applies the same rule to
      // the key of each remaining form.
      if (entry.context_sensitive && entry.fr.find(' ') == std::string_view::npos) continue;
      std::vector<std::string_view> forms{entry.fr};
      for (std::string_view alias : entry.aliases()) forms.push_back(alias);
      for (std::string_view form : forms)
        if (const auto length = foundFormLength(entry, form, text)) out.push_back({form, *length, i, 0});
    }
    return out;
  }

  std::vector<TermCandidate> englishCandidates(std::u16string_view text) const override {
    std::vector<TermCandidate> out;
    for (std::uint32_t i = 0; i < list_->size(); ++i) {
      const LexiconEntry& entry = (*list_)[i];
      const std::u16string en = toUtf16(entry.en);
      // Two code units are enough here, not three, and neither context sensitivity nor the level
      // pattern is considered.
      if (en.size() < 2) continue;
      const std::u16string k(trimJs(toLowerJs(en)));
      if (isTermStopWord(toUtf8(k)) || text.find(k) == std::u16string_view::npos) continue;
      out.push_back({entry.en, static_cast<std::uint32_t>(en.size()), i, 0});
    }
    return out;
  }

  // Every form of the walk, matching or not: the routes test each one.
  std::vector<TermCandidate> frenchDungeonForms(std::u16string_view, std::uint64_t from) const override {
    std::vector<TermCandidate> out;
    std::uint64_t order = 0;
    for (std::uint32_t i = 0; i < list_->size(); ++i) {
      const LexiconEntry& entry = (*list_)[i];
      if (entry.en.empty() || entry.fr.empty() || jsLength(entry.fr) < 2) {
        // A skipped entry still uses up the numbers its forms would have taken, so later forms
        // keep theirs. With two aliases, order advances by 3 whether the entry is skipped or
        // walked.
        order += 1 + entry.aliases().size();
        continue;
      }
      std::vector<std::string_view> forms{entry.fr};
      for (std::string_view alias : entry.aliases()) forms.push_back(alias);
      for (std::string_view form : forms) {
        const std::uint64_t at = order++;
        if (at < from) continue;
        const std::u16string f = toUtf16(form);
        if (f.size() < 2 || f.find(u'?') != std::u16string::npos) continue;
        if (isTermStopWord(toUtf8(trimJs(toLowerJs(f))))) continue;
        out.push_back({form, static_cast<std::uint32_t>(f.size()), i, at});
      }
    }
    return out;
  }

  std::vector<TermCandidate> englishDungeonForms(std::u16string_view, std::uint64_t from) const override {
    std::vector<TermCandidate> out;
    std::uint64_t order = 0;
    for (std::uint32_t i = 0; i < list_->size(); ++i) {
      const LexiconEntry& entry = (*list_)[i];
      // One number per entry, so it equals i. frenchDungeonForms counts aliases as well, so a from
      // value taken from one walk has no meaning in the other.
      const std::uint64_t at = order++;
      if (at < from || entry.en.empty() || entry.fr.empty() || jsLength(entry.en) < 2) continue;
      out.push_back({entry.en, static_cast<std::uint32_t>(jsLength(entry.en)), i, at});
    }
    return out;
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
  // The length of `form` (UTF-16 code units) when the chat-line and French
  // searches report it in `text`: at least three code units, its trimmed
  // lower-case key neither a stop word nor a level, of several words when the
  // entry is context-sensitive, and found in `text`.
  static std::optional<std::uint32_t> foundFormLength(const LexiconEntry& entry, std::string_view form,
                                                      std::u16string_view text) {
    const std::u16string f = toUtf16(form);
    if (f.size() < 3) return std::nullopt;
    const std::u16string k(trimJs(toLowerJs(f)));
    if (isTermStopWord(toUtf8(k)) || isLevel(k)) return std::nullopt;
    // Checked on the trimmed key, so a space at either end does not make a single word count as
    // several.
    if (entry.context_sensitive && k.find(u' ') == std::u16string::npos) return std::nullopt;
    // A plain substring search without word boundaries: the key "tofu" is found in "tofus". For
    // the form "Bouftou Royal" and the text "un bouftou royal" the result is 13.
    if (text.find(k) == std::u16string_view::npos) return std::nullopt;
    return static_cast<std::uint32_t>(f.size());
  }
  static bool isLevel(std::u16string_view k) {
    // Built once, on the first call. The anchors require the whole key to be a level, so "niveau
    // 200" matches and "niveau 200 bouftou" does not; this is why the key is trimmed first.
    static const rx::Regex level = rx::Regex::fromLiteral("/^(?:niveau|level|nivel|n[ií]vel)\\s+\\d+$/i");
    return level.test(k);
  }

  // Keeps the entries alive for the reference handed out by entries(). The list must not change
  // after construction, because forms16_ is not rebuilt.
  std::shared_ptr<const EntryList> list_;
  std::vector<std::u16string> forms16_;  // entry e's form in language l at 4e + l
};

}  // namespace parlavista

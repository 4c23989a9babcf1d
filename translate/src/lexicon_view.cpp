// The lexicon steps' questions answered from the term index: each step asks
// the index for the forms that occur in the line, then keeps those its rule
// admits, in the order of its walk.
#include "parlavista/lexicon_view.h"

#include "parlavista/term_index.h"

#include <parlavista/text.h>

#include <algorithm>

namespace parlavista {

// Answers the lexicon questions of the translation steps from a shared term index. Each search
// goes through found(), which looks up the forms occurring in a line and passes each one to the
// calling method's own filter; only what the filter admits becomes a candidate. A candidate's
// order value doubles as a resume point: the dungeon methods take a `from` bound, so a caller can
// search again after changing the text. The free functions pick an entry's form per language, and
// an empty view stands for a missing form, including an absent Spanish or Portuguese one.
std::string_view formIn(const LexiconEntry& entry, LanguageCode language) {
  switch (language) {
    case LanguageCode::fr: return entry.fr;
    case LanguageCode::en: return entry.en;
    case LanguageCode::es: return entry.es.value_or(std::string_view());
    case LanguageCode::pt: return entry.pt.value_or(std::string_view());
  }
  return {};
}

// Falls back from the target form to English, then to French, so the result is empty only when all
// of these are. An entry with no Spanish form but an English one answers a Spanish request in
// English.
std::string_view renderingFor(const LexiconEntry& entry, LanguageCode target) {
  if (std::string_view form = formIn(entry, target); !form.empty()) return form;
  if (!entry.en.empty()) return entry.en;
  return entry.fr;
}

// Must keep the same fallback order as renderingFor: wholeLineAnswer admits an entry by that
// function, and the caller then fetches the text here.
std::u16string_view LexiconView::renderingUtf16(std::uint32_t entry, LanguageCode target) const {
  if (std::u16string_view form = formUtf16(entry, target); !form.empty()) return form;
  if (std::u16string_view en = formUtf16(entry, LanguageCode::en); !en.empty()) return en;
  return formUtf16(entry, LanguageCode::fr);
}

// The two name fragments are matched with their capitals, and only in the French name, whatever
// the category.
bool isDungeonItem(const LexiconEntry& entry) {
  return entry.category == "boss" || entry.category == "monster" || entry.fr.find("Comte") != std::string_view::npos ||
         entry.fr.find("Nidas") != std::string_view::npos;
}

namespace {

using FormId = TermIndex::FormId;
using Field = TermForm::Field;

bool hasSpace(std::string_view text) { return text.find(' ') != std::string_view::npos; }

// The pipeline's dungeon walk takes an entry's forms as fr, en, es, pt, then
// the aliases.
std::uint64_t dungeonOrder(TermForm form) {
  std::uint64_t rank = 0;
  switch (form.field) {
    case Field::fr: rank = 0; break;
    case Field::en: rank = 1; break;
    case Field::es: rank = 2; break;
    case Field::pt: rank = 3; break;
    case Field::alias: rank = 4 + static_cast<std::uint64_t>(form.alias); break;
  }
  // The entry sits above bit 20 and the rank below it, so comparing two values compares entries
  // first. Alias 2 of entry 3 has rank 6 and gives 3 * 1048576 + 6 = 3145734. Ranks have to stay
  // below 1048576 or they would run into the entry bits.
  return (static_cast<std::uint64_t>(form.entry) << 20) | rank;
}

// A null index is accepted and behaves as an empty lexicon: the entry list is empty and the
// searches find nothing.
class IndexedLexicon final : public LexiconView {
 public:
  explicit IndexedLexicon(std::shared_ptr<const TermIndex> index) : index_(std::move(index)) {}

  const EntryList& entries() const override {
    // Static because the method returns a reference, which must outlive the call.
    static const EntryList none;
    return index_ ? index_->entries() : none;
  }

  std::u16string_view formUtf16(std::uint32_t entry, LanguageCode language) const override {
    return index_->formUtf16(entry, language);
  }

  // Takes a key that is already lower-cased and returns the entry of the first form that belongs
  // to the source language and has some rendering. The fallback counts here, unlike in
  // chatLineCandidates, which wants a form in the target language itself.
  std::optional<std::uint32_t> wholeLineAnswer(std::u16string_view key, SourceLanguage source,
                                               LanguageCode target) const override {
    std::vector<FormId> ids;
    if (index_) index_->formsWithLowerText(key, ids);
    for (FormId id : ids) {
      if (!isSourceForm(index_->form(id).field, source)) continue;
      if (!renderingFor(index_->entryOf(id), target).empty()) return index_->form(id).entry;
    }
    return std::nullopt;
  }

  std::vector<TermCandidate> chatLineCandidates(std::u16string_view lower, SourceLanguage source,
                                                LanguageCode target) const override {
    return found(Search::Lower, lower, [&](FormId id, const LexiconEntry& entry) {
      return isSourceForm(index_->form(id).field, source) && index_->length(id) >= 3 &&
             !formIn(entry, target).empty() && !index_->isStopWord(id) && !index_->isLevel(id) &&
             (!entry.context_sensitive || index_->hasSpace(id));
    });
  }

  // Here `from` is a dungeonOrder value, not a form id: passing 3145735 skips everything up to
  // alias 2 of entry 3.
  std::vector<TermCandidate> chatLineDungeonForms(std::u16string_view text, std::uint64_t from) const override {
    std::vector<TermCandidate> out = found(Search::Caseless, text, [&](FormId id, const LexiconEntry& entry) {
      return index_->length(id) >= 2 && isDungeonItem(entry) && dungeonOrder(index_->form(id)) >= from;
    });
    // found() leaves the form id in `order`, so the id is read back before being overwritten with
    // the walk position. The sort below is needed because the forms arrive in id order.
    for (TermCandidate& form : out) form.order = dungeonOrder(index_->form(static_cast<FormId>(form.order)));
    std::sort(out.begin(), out.end(), [](const TermCandidate& a, const TermCandidate& b) { return a.order < b.order; });
    return out;
  }

  std::vector<TermCandidate> pairCandidates(std::u16string_view lower, LanguageCode source,
                                            LanguageCode target) const override {
    return found(Search::Lower, lower, [&](FormId id, const LexiconEntry& entry) {
      // The space test looks at the entry's main source form rather than the matched one, so a
      // one-word alias of a several-word name passes even when the entry is context-sensitive.
      return isSourceForm(index_->form(id).field, source) && index_->length(id) >= 3 && !index_->isStopWord(id) &&
             !formIn(entry, target).empty() && (!entry.context_sensitive || hasSpace(formIn(entry, source)));
    });
  }

  std::vector<TermCandidate> frenchCandidates(std::u16string_view lower) const override {
    return found(Search::Lower, lower, [&](FormId id, const LexiconEntry& entry) {
      return isSourceForm(index_->form(id).field, LanguageCode::fr) &&
             (!entry.context_sensitive || (hasSpace(entry.fr) && index_->hasSpace(id))) && index_->length(id) >= 3 &&
             !index_->isStopWord(id) && !index_->isLevel(id);
    });
  }

  std::vector<TermCandidate> englishCandidates(std::u16string_view lower) const override {
    return found(Search::Lower, lower, [&](FormId id, const LexiconEntry&) {
      // Only the main English form counts, not aliases, and two characters are enough where the
      // other term searches ask for three.
      return index_->form(id).field == Field::en && index_->length(id) >= 2 && !index_->isStopWord(id);
    });
  }

  std::vector<TermCandidate> frenchDungeonForms(std::u16string_view text, std::uint64_t from) const override {
    return found(Search::Caseless, text, [&](FormId id, const LexiconEntry& entry) {
      // The order of these candidates is the form id, so a caller passing the last order plus one
      // moves strictly forward and cannot match the same form twice. The length test covers the
      // main French name as well as the matched form, which may be an alias.
      return id >= from && isSourceForm(index_->form(id).field, LanguageCode::fr) && !entry.en.empty() &&
             !entry.fr.empty() && jsLength(entry.fr) >= 2 && index_->length(id) >= 2 && !index_->hasQuestionMark(id) &&
             !index_->isStopWord(id);
    });
  }

  std::vector<TermCandidate> englishDungeonForms(std::u16string_view text, std::uint64_t from) const override {
    return found(Search::Caseless, text, [&](FormId id, const LexiconEntry& entry) {
      // The French name must exist because it is what replaces the match.
      return id >= from && index_->form(id).field == Field::en && index_->length(id) >= 2 && !entry.en.empty() &&
             !entry.fr.empty();
    });
  }

 private:
  enum class Search { Lower, Caseless };

  // The forms the index finds in `text` (a lower-cased text, or any text
  // under flag i) that `keep` admits, in list order.
  template <typename Keep>
  std::vector<TermCandidate> found(Search search, std::u16string_view text, Keep keep) const {
    std::vector<TermCandidate> out;
    // The filters use the index without checking it, which holds because they run only past this
    // point.
    if (!index_) return out;
    std::vector<FormId> ids;
    if (search == Search::Lower) index_->formsInLowerText(text, ids);
    else index_->formsMatchingCaseless(text, ids);
    for (FormId id : ids)
      if (keep(id, index_->entryOf(id))) out.push_back(candidate(id, id));
    return out;
  }

  TermCandidate candidate(FormId id, std::uint64_t order) const {
    return TermCandidate{index_->text(id), static_cast<std::uint32_t>(index_->length(id)), index_->form(id).entry,
                         order};
  }

  // Shared ownership keeps the index alive for as long as the view exists, even if the caller
  // drops its own pointer.
  std::shared_ptr<const TermIndex> index_;
};

}  // namespace

std::unique_ptr<const LexiconView> indexedLexicon(std::shared_ptr<const TermIndex> index) {
  return std::make_unique<const IndexedLexicon>(std::move(index));
}

}  // namespace parlavista

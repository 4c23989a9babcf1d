// The offline translator: an instant translation of a chat line, without any
// network access, from fixed rule tables, the built-in term tables and the
// lexicon.
//
// The translator panel shows its result the moment a line is submitted, and
// keeps it when the online translation gives nothing. Three routes by language
// pair: French to English (sentence templates, idioms, game jargon, zone, boss,
// class and dungeon names, lexicon terms, word rules), English to French
// (jargon, dungeon names, sentence rules, idioms, names back to French,
// lexicon terms), and the ten pairs involving Spanish or Portuguese (phrase
// patterns, class names, lexicon terms and short word tables). Only a slash
// command prefix ("/w Kiki ", "/g ") is split off and put back; a time and
// speaker prefix goes through the rules with the rest of the line.
//
// Lexicon terms are swapped for internal tokens "__OFFTOK_" + n + "__" while
// the word rules run, so the rules never rewrite a term's rendering; the
// tokens never leave a call.
//
// The rule tables live in engine/rules/offline-*.rules. Everything here is
// synchronous, never fails and keeps no state between calls (the per-list
// term indexes and compiled term patterns are caches); it may be called from
// any thread.
#pragma once

#include <parlavista/language.h>

#include <memory>
#include <string>
#include <string_view>

namespace parlavista {

class EntryList;

// The translator over one working entry list. Building it indexes the list's
// forms once (a few tens of milliseconds for the full lexicon); each call then
// only looks at the forms that occur in the line.
class OfflineTranslator {
 public:
  explicit OfflineTranslator(std::shared_ptr<const EntryList> workingEntries);
  ~OfflineTranslator();
  OfflineTranslator(const OfflineTranslator&) = delete;
  OfflineTranslator& operator=(const OfflineTranslator&) = delete;

  // `source` is "fr", "en", "es", "pt" or "auto" (detected on the whole text);
  // any other value leaves the text unchanged. An empty or blank text, or a
  // source equal to the target, is returned unchanged.
  std::u16string translate(std::u16string_view text, std::string_view source, LanguageCode target) const;
  std::string translate(std::string_view text, std::string_view source, LanguageCode target) const;

  const EntryList& entries() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Translates one line with the working entry list chosen from `entries` and
// `published` (the published entries of the loaded lexicon; either may be
// null): the entries themselves when more than 500, else the published ones
// when more than 500, else the base term table followed by the entries. The
// translators of the last few working lists are kept, so repeated calls with
// the same lists index them once.
std::string translateOffline(std::string_view text, const std::shared_ptr<const EntryList>& entries,
                             std::string_view source, LanguageCode target,
                             const std::shared_ptr<const EntryList>& published = nullptr);

}  // namespace parlavista

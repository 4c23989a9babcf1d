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
// The rule tables live in translate/rules/offline/. Everything here is
// synchronous, never fails and keeps no state between calls; it may be called
// from any thread.
#pragma once

#include <parlavista/language.h>

#include <memory>
#include <string>
#include <string_view>

namespace parlavista {

class EntryList;
class LexiconView;
class Services;
class TermPatternStore;

// Translates one line with the working entry list chosen from `entries` (may
// be null) and the published entries of `services`: the entries themselves
// when more than 500, else the published ones when more than 500, else the
// base term table followed by the entries. The lexicon steps ask the term
// index of that list, built once and kept by `services`. "auto" is resolved by
// detection on the whole text. An empty or blank text, or a source equal to
// the target, is returned unchanged.
std::string translateOffline(Services& services, std::string_view text, const std::shared_ptr<const EntryList>& entries,
                             SourceLanguage source, LanguageCode target);

// The same over a view of the working entry list, with term patterns from
// `patterns`.
std::u16string translateOffline(const LexiconView& lexicon, TermPatternStore& patterns, std::u16string_view text,
                                SourceLanguage source, LanguageCode target);

}  // namespace parlavista

// The translation pipeline: one chat line translated online, with the game's
// vocabulary protected from the endpoint and rendered in its official form in
// the target language.
//
// In lexicon mode (the default) a line goes through these stages:
//  1. a blank line, or one whose source is its target, is left as it is;
//  2. the chat prefix (time and speaker, or a slash command) is split off, to
//     be put back in front of the result at the end;
//  3. (without the lexicon the body goes to the client as it is, and the
//     answer comes back with the prefix in front: no other stage runs);
//  4. a line that is exactly one lexicon term is answered from the lexicon,
//     without any request;
//  5. to 12. every span the program renders itself is replaced by a
//     placeholder whose target text is already in the target language: map
//     coordinates (5), percent variables (6), bracketed item links and chat
//     words (7); the chat text is normalized (8); then dungeon phrases (9),
//     chat phrases (10), class, boss and family names (11) and lexicon terms
//     (12);
// 13. the rest goes through the machine-translation client and its cache;
// 14. the target texts are put back in place of the placeholders, tolerating
//     placeholders the endpoint has mangled;
// 15. a correction chain for the language of the result fixes typical
//     machine-translation errors;
// 16. the result, trimmed, comes back with the prefix in front.
//
// The working text is UTF-16 (the regex layer's form) from the moment the
// line comes in until the result goes out.
#pragma once

#include <parlavista/language.h>
#include <parlavista/lexicon.h>
#include <parlavista/mt_client.h>
#include <parlavista/placeholders.h>
#include <parlavista/translate_error.h>

#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace parlavista {

class LexiconView;
class Services;
class TermPatternStore;

struct ChatLineOptions {
  // Lexicon mode: protect and render game terms, normalize, correct.
  bool useLexicon = true;
};

// The result: the translation with the prefix in front, the input unchanged
// for a line there is nothing to translate in, or nothing when the machine
// translation failed, together with the reason (for logs). It converts to the
// text or nothing, which is all the page sees.
struct ChatLineOutcome {
  std::optional<std::string> text;
  // Why `text` is nothing; set exactly when it is.
  std::optional<MtFailure> failure;

  operator std::optional<std::string>() const& { return text; }
  operator std::optional<std::string>() && { return std::move(text); }
};
using ChatLineCallback = std::function<void(ChatLineOutcome)>;

// Translates one chat line. `entries` are the entries handed over (may be
// null); with 500 or fewer of them the published entries of `services`, or
// else the base term table followed by them, are searched.
// `done` is called exactly once: at once when no request is needed or the
// answer is cached, else on the client's worker thread. Never blocks on the
// network. `services` must outlive the call. Text that is not well-formed
// UTF-8 throws TranslateError without the lexicon, and gives nothing (a
// MalformedText failure) with it when a request would be needed. The future
// form gives the text or nothing, without the reason.
void translateChatLine(Services& services, std::string_view text, std::shared_ptr<const EntryList> entries,
                       SourceLanguage source, LanguageCode target, ChatLineOptions options, ChatLineCallback done);
std::future<std::optional<std::string>> translateChatLine(Services& services, std::string_view text,
                                                          std::shared_ptr<const EntryList> entries,
                                                          SourceLanguage source, LanguageCode target,
                                                          ChatLineOptions options = {});

// --- the stages before the request, for tests and benchmarks ------------------

struct PreparedChatLine {
  enum class Outcome {
    Unchanged,  // nothing to translate: `text` is the input as given
    Answered,   // answered from the lexicon: `text` is the whole result
    NoLexicon,  // lexicon mode off: `text` is the body to send as it is
    Request,    // `text` is the working text to send, with `placeholders`
  };
  Outcome outcome = Outcome::Unchanged;
  std::u16string prefix;
  std::u16string text;
  PlaceholderTable placeholders;
};

// Runs the stages up to the request (1 to 12 above) with the lexicon steps
// answered by `lexicon` (the working entry list already chosen) and term
// patterns from `patterns`.
PreparedChatLine prepareChatLine(std::u16string_view text, const LexiconView& lexicon, TermPatternStore& patterns,
                                 SourceLanguage source, LanguageCode target, ChatLineOptions options);
// The same with the working list of `entries` and its term index, as
// translateChatLine runs them.
PreparedChatLine prepareChatLine(Services& services, std::u16string_view text,
                                 const std::shared_ptr<const EntryList>& entries, SourceLanguage source,
                                 LanguageCode target, ChatLineOptions options = {});

// The stages after the answer (14 to 16 above): restoration, the correction
// chain of `resultLanguage`, the prefix.
std::u16string finishChatLine(const PreparedChatLine& prepared, std::u16string_view translated,
                              LanguageCode resultLanguage, RestorePatterns& restorePatterns);

// The cache key of the request a prepared line makes.
std::string chatLineCacheKey(const PreparedChatLine& prepared, SourceLanguage source, LanguageCode target);

}  // namespace parlavista

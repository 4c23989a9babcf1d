// The translation pipeline: one chat line translated online, with the game's
// vocabulary protected from the endpoint and rendered in its official form in
// the target language.
//
// In lexicon mode (the default) a line goes through these stages:
//  1. the chat prefix (time and speaker, or a slash command) is split off and
//     put back in front of the result at the end;
//  2. a line that is exactly one lexicon term is answered from the lexicon,
//     without any request;
//  3. otherwise every span the program renders itself (map coordinates,
//     percent variables, bracketed item links, dungeon phrases, chat phrases,
//     class, boss and family names, lexicon terms) is replaced by a
//     placeholder whose target text is already in the target language, and
//     the chat text is normalized in between;
//  4. the rest goes through the machine-translation client and its cache;
//  5. the target texts are put back in place of the placeholders, tolerating
//     placeholders the endpoint has mangled;
//  6. a correction chain for the language of the result fixes typical
//     machine-translation errors.
// Without the lexicon the message body goes to the client unchanged and the
// answer comes back with the prefix in front.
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

class Services;
class TermIndex;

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
// else the base term table followed by them, are searched. `source` is
// "auto", "fr", "en", "es" or "pt" (throws TranslateError otherwise).
// `done` is called exactly once: at once when no request is needed or the
// answer is cached, else on the client's worker thread. Never blocks on the
// network. `services` must outlive the call. Text that is not well-formed
// UTF-8 throws TranslateError without the lexicon, and gives nothing (a
// MalformedText failure) with it when a request would be needed. The future
// form gives the text or nothing, without the reason.
void translateChatLine(Services& services, std::string_view text, std::shared_ptr<const EntryList> entries,
                       std::string_view source, LanguageCode target, ChatLineOptions options, ChatLineCallback done);
std::future<std::optional<std::string>> translateChatLine(Services& services, std::string_view text,
                                                          std::shared_ptr<const EntryList> entries,
                                                          std::string_view source, LanguageCode target,
                                                          ChatLineOptions options = {});

// --- the stages before the request, for tests and benchmarks ------------------

// How the lexicon steps find the terms of a line: through the term index, or
// by trying every form of every entry (the reference the index must equal).
enum class TermSearch { Indexed, Literal };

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

// Runs the stages up to the request (1 to 3 above) on `working`, the entry
// list already chosen. `index` must be the index of `working` when `search`
// is Indexed, and is not used otherwise.
PreparedChatLine prepareChatLine(std::u16string_view text, const EntryList& working, const TermIndex* index,
                                 std::string_view source, LanguageCode target, ChatLineOptions options,
                                 TermSearch search = TermSearch::Indexed);

// The stages after the answer (5 and 6 above, then the prefix): restoration,
// the correction chain of `resultLanguage`, trimming.
std::u16string finishChatLine(const PreparedChatLine& prepared, std::u16string_view translated,
                              LanguageCode resultLanguage);

// The cache key of the request a prepared line makes.
std::string chatLineCacheKey(const PreparedChatLine& prepared, std::string_view source, LanguageCode target);

}  // namespace parlavista

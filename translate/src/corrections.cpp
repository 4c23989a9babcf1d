/*
 * Corrects the wording of a finished translation by running it through rule tables embedded in the
 * build. Each table is looked up by file name and parsed on first use, then kept in a
 * function-local static. English text passes the article rules and then its own result table; the
 * other languages have the result table alone. The rules work on UTF-16, so the UTF-8 overloads
 * convert on the way in and out.
 */
#include "parlavista/corrections.h"
#include "parlavista/translate_error.h"

#include <parlavista/text.h>

#include <optional>
#include <stdexcept>

namespace parlavista::embedded {
std::optional<std::string_view> parlavista_translate_file(std::string_view name);
}

namespace parlavista {

namespace {

RuleTable embeddedTable(std::string_view name) {
  const auto text = embedded::parlavista_translate_file(name);
  // A throw here leaves the calling static uninitialized, so the next call looks for the table
  // again and fails the same way.
  if (!text) throw TranslateError(TranslateErrorCode::MissingData, std::string(name) + " is not embedded");
  return RuleTable::parse(*text, name);
}

}  // namespace

const RuleTable& englishArticleRules() {
  static const RuleTable table = embeddedTable("english-articles.rules");
  return table;
}

std::u16string fixEnglishArticles(std::u16string text) { return englishArticleRules().apply(std::move(text)); }

std::string fixEnglishArticles(std::string_view utf8) { return toUtf8(fixEnglishArticles(toUtf16(utf8))); }

// Each language's table is compiled the first time a result in that language
// is corrected.
const RuleTable& resultCorrectionRules(LanguageCode language) {
  switch (language) {
    case LanguageCode::fr: break;
    case LanguageCode::en: {
      static const RuleTable en = embeddedTable("result-corrections-en.rules");
      return en;
    }
    case LanguageCode::es: {
      static const RuleTable es = embeddedTable("result-corrections-es.rules");
      return es;
    }
    case LanguageCode::pt: {
      static const RuleTable pt = embeddedTable("result-corrections-pt.rules");
      return pt;
    }
  }
  // Also the table for a value outside the four languages.
  static const RuleTable fr = embeddedTable("result-corrections-fr.rules");
  return fr;
}

std::u16string correctTranslation(std::u16string text, LanguageCode language) {
  if (language == LanguageCode::en) text = fixEnglishArticles(std::move(text));
  return resultCorrectionRules(language).apply(std::move(text));
}

std::string correctTranslation(std::string_view utf8, LanguageCode language) {
  return toUtf8(correctTranslation(toUtf16(utf8), language));
}

}  // namespace parlavista

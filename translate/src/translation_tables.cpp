/*
 * Bundles two functions defined elsewhere, a lookup of embedded files by name and a source of
 * pattern literals, into one table built on the first call and then shared by reference.
 */
#include <parlavista/translation_tables.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parlavista {

namespace embedded {
std::optional<std::string_view> parlavista_translate_file(std::string_view name);
}
namespace generated {
bool translationPatternLiterals(std::string_view source, bool global, bool ignoreCase,
                                std::vector<std::u16string>& out);
}

const EmbeddedTables& translationTables() {
  static const EmbeddedTables tables{&embedded::parlavista_translate_file, &generated::translationPatternLiterals};
  return tables;
}

}  // namespace parlavista

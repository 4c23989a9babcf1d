// Behaviour of the regex layer that the differential test against node cannot
// show: errors, limits, reuse and sharing. Matching results themselves are
// checked against node (tests/differential).
#include <parlavista/regex.h>
#include <parlavista/text.h>

#include <gtest/gtest.h>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <locale.h>

#include <string>
#include <thread>
#include <vector>

namespace parlavista::rx::detail {
extern const unsigned char kPcre2CLocaleTables[];
extern const std::size_t kPcre2CLocaleTablesLength;
}  // namespace parlavista::rx::detail

using parlavista::toUtf16;
using parlavista::toUtf8;
using namespace parlavista::rx;

TEST(Regex, RefusesFlagsOtherThanGAndI) {
  for (const char* flags : {"m", "s", "u", "y", "d", "gg", "x"}) {
    EXPECT_THROW(Regex::compile("a", flags), CompileError) << flags;
  }
  EXPECT_NO_THROW(Regex::compile("a", "gi"));
  try {
    Regex::compile("a", "gm");
    FAIL();
  } catch (const CompileError& e) {
    EXPECT_NE(std::string(e.what()).find("only g and i"), std::string::npos);
  }
}

// The character tables made at build time are PCRE2's own for the C locale,
// byte for byte, whatever locale the program runs in.
TEST(Regex, CharacterTablesAreTheCLocales) {
#if defined(_WIN32)
  // Windows' C library sets a locale per thread once asked to.
  const int mode = _configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
  const std::string previous = setlocale(LC_ALL, nullptr);
  ASSERT_NE(setlocale(LC_ALL, "C"), nullptr);
  const uint8_t* made = pcre2_maketables(nullptr);
  setlocale(LC_ALL, previous.c_str());
  _configthreadlocale(mode);
#else
  locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  ASSERT_NE(cLocale, static_cast<locale_t>(0));
  locale_t previous = uselocale(cLocale);
  const uint8_t* made = pcre2_maketables(nullptr);
  uselocale(previous);
  freelocale(cLocale);
#endif
  ASSERT_NE(made, nullptr);
  const std::vector<uint8_t> expected(made, made + 1088);
  pcre2_maketables_free(nullptr, made);
  ASSERT_EQ(detail::kPcre2CLocaleTablesLength, expected.size());
  EXPECT_EQ(std::vector<uint8_t>(detail::kPcre2CLocaleTables, detail::kPcre2CLocaleTables + expected.size()), expected);
}

TEST(Regex, ReportsSyntaxErrorsWithThePattern) {
  try {
    Regex::compile("(abc", "");
    FAIL();
  } catch (const CompileError& e) {
    EXPECT_NE(std::string(e.what()).find("/(abc/"), std::string::npos);
  }
}

TEST(Regex, FromLiteralFindsTheClosingSlashOutsideClasses) {
  const Regex re = Regex::fromLiteral(R"(/[/]a\/b/gi)");
  EXPECT_EQ(re.source(), R"([/]a\/b)");
  EXPECT_TRUE(re.global());
  EXPECT_TRUE(re.ignoreCase());
  EXPECT_THROW(Regex::fromLiteral("/abc"), CompileError);
}

TEST(Regex, TestAlwaysScansFromTheStart) {
  const Regex re = Regex::compile("slt", "gi");
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(re.test(std::string_view("slt cc")));
}

TEST(Regex, MatchLimitCountsAsNoMatch) {
  // Catastrophic backtracking: exceeds the match limit instead of hanging or throwing.
  const Regex re = Regex::compile("(a+)+$", "g");
  const std::u16string text = toUtf16(std::string(40, 'a') + "!");
  EXPECT_FALSE(re.test(std::u16string_view(text)));
  EXPECT_EQ(re.replace(std::u16string_view(text), u"x"), text);
}

TEST(Regex, LimitInsideVariableLookbehindCountsAsNoMatch) {
  const Regex re = Regex::compile(R"((?<=(?:a+)+\s*)b)", "g");
  const std::u16string text = toUtf16(std::string(40, 'a') + "!b");
  EXPECT_EQ(re.replace(std::u16string_view(text), u"x"), text);
}

TEST(Regex, SharedBetweenThreads) {
  const Regex re = Regex::compile(R"((?<=\b(?:busco|grupo)\s+)pt\b)", "gi");
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        if (re.replace(std::string_view("busco  pt y grupo pt"), std::string_view("X")) != "busco  X y grupo X")
          ++wrong;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(Regex, ComputedReplacementSeesGroups) {
  const Regex re = Regex::compile(R"((\d+)\s*k\b)", "gi");
  const std::u16string out = re.replace(std::u16string_view(u"20k et 3 K"),
                                        [](const Match& m) { return std::u16string(m.group(1)) + u"000"; });
  EXPECT_EQ(out, u"20000 et 3000");
}

// Two units match each other under flag i exactly when their canonical forms
// are equal, including the letters where lower-casing and case-insensitive
// matching disagree (final and medial sigma, micro sign and mu, long s,
// Kelvin sign, dotted and dotless i).
TEST(Regex, CaseCanonicalFormsDecideCaseInsensitiveMatches) {
  const std::u16string units = u"aAzZ0_éÉàÀçÇÿŸσςΣµμΜſsSKkıIiİßẞǅǄǆ\u0345ιΙθϑΘ";
  for (char16_t x : units) {
    const Regex pattern = Regex::compile(toUtf8(std::u16string(1, x)), "i");
    for (char16_t y : units) {
      EXPECT_EQ(canonicalizeCase(x) == canonicalizeCase(y), pattern.test(std::u16string_view(&y, 1)))
          << toUtf8(std::u16string(1, x)) << " / " << toUtf8(std::u16string(1, y));
    }
  }
  EXPECT_EQ(canonicalizeCase(std::u16string_view(u"Dj Σίσυφος")), canonicalizeCase(std::u16string_view(u"dJ σίσυφοσ")));
}

#include <parlavista/json.h>
#include <parlavista/text.h>

#include <gtest/gtest.h>

using namespace parlavista;

TEST(Text, Utf16RoundTripKeepsAstralCharacters) {
  const std::string s = "été 😀 ç";
  const std::u16string w = toUtf16(s);
  EXPECT_EQ(w.size(), 8u);  // 😀 takes two units
  EXPECT_EQ(toUtf8(w), s);
  EXPECT_EQ(jsLength(s), 8u);
}

TEST(Text, InvalidUtf8IsDetectedAndReplaced) {
  EXPECT_TRUE(isValidUtf8("héllo 😀"));
  EXPECT_FALSE(isValidUtf8("\xC3"));
  EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));  // an encoded surrogate
  EXPECT_EQ(toUtf8(toUtf16("a\xFF"
                           "b")),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(toUtf8(std::u16string(1, char16_t(0xD83D))), "\xEF\xBF\xBD");
}

TEST(Text, CaseMappingIsFullUnicode) {
  struct Case {
    const char* in;
    const char* lower;
    const char* upper;
  };
  const Case cases[] = {
      {"Xélorium", "xélorium", "XÉLORIUM"},
      {"straße", "straße", "STRASSE"},
      {"ΟΔΟΣ", "οδος", "ΟΔΟΣ"},  // final sigma
      {"İ", "i̇", "İ"},
      {"Œuvre", "œuvre", "ŒUVRE"},
      {"ABC", "abc", "ABC"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toLowerJs(std::string_view(c.in)), c.lower) << c.in;
    EXPECT_EQ(toUpperJs(std::string_view(c.in)), c.upper) << c.in;
  }
}

// Latin-1 text is lowered unit by unit without ICU; each unit, alone and
// among others, must come out as ICU lowers it (a unit past Latin-1 sends the
// whole text through ICU).
TEST(Text, LatinOneLowersAsFullUnicode) {
  std::u16string all;
  for (char16_t unit = 0; unit < 0x100; ++unit) {
    const std::u16string alone(1, unit);
    const std::u16string throughIcu = toLowerJs(alone + u"\u0100");
    ASSERT_EQ(throughIcu.size(), 2u) << int(unit);
    EXPECT_EQ(toLowerJs(alone), throughIcu.substr(0, 1)) << int(unit);
    all += unit;
  }
  EXPECT_EQ(toLowerJs(all) + u"\u0101", toLowerJs(all + u"\u0100"));
}

TEST(Text, TrimUsesJavaScriptWhitespace) {
  EXPECT_EQ(trimJs(std::string_view("\u00a0\u3000 \t salut \ufeff\u2028\n")), "salut");
  EXPECT_EQ(trimJs(std::string_view("\u200b x")), "\u200b x");  // zero-width space is not white space
  EXPECT_EQ(trimJs(std::string_view("   ")), "");
}

TEST(Text, EscapeRegExpEscapesExactlyTheSyntaxCharacters) {
  EXPECT_EQ(escapeRegExp("a.b*c+d?e^f$g{h}i(j)k|l[m]n\\o-p/q"),
            "a\\.b\\*c\\+d\\?e\\^f\\$g\\{h\\}i\\(j\\)k\\|l\\[m\\]n\\\\o-p/q");
}

TEST(Text, JsonStringEscapesControls) { EXPECT_EQ(jsonString("a\"b\\c\n\x01é"), "\"a\\\"b\\\\c\\n\\u0001é\""); }

#include <parlavista/json.h>
#include <parlavista/once.h>
#include <parlavista/text.h>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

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

// Lower-casing into a buffer, from UTF-16 or straight from UTF-8, gives what
// lower-casing a fresh UTF-16 string gives (checked against node by the
// differential test): on every unit below U+0100 (mapped without the
// tables), and on texts whose ASCII runs are longer than 16 bytes with other
// characters at every position around them.
TEST(Text, LowerCasingIntoABufferIsFullLowerCasing) {
  std::u16string latin1;
  for (char16_t unit = 1; unit < 0x100; ++unit) latin1.push_back(unit);
  std::vector<std::string> texts{toUtf8(latin1),
                                 "",
                                 "ΟΔΟΣ ΑΒ",
                                 "İSTANBUL",
                                 "a\xFF"
                                 "B\xC3",
                                 "Ünïcode 😀 ÉTÉ"};
  const std::string run = "Hello World, Looking For Group ";
  for (const char* other : {"É", "ß", "Σ", "😀", "\xE9", "İ"})
    for (std::size_t at = 0; at <= run.size(); ++at) texts.push_back(run.substr(0, at) + other + run.substr(at) + run);
  std::u16string buffer = u"stale content that must go";
  for (const std::string& text : texts) {
    const std::u16string expected = toLowerJs(std::u16string_view(toUtf16(text)));
    toLowerJs(std::string_view(text), buffer);
    EXPECT_EQ(buffer, expected) << text;
    toLowerJs(std::u16string_view(toUtf16(text)), buffer);
    EXPECT_EQ(buffer, expected) << text;
    // Decoding into a buffer gives what decoding character by character gives.
    if (isValidUtf8(text)) {
      std::u16string characters;
      for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        characters += toUtf16(std::string_view(text).substr(at, length));
        at += length;
      }
      toUtf16(text, buffer);
      EXPECT_EQ(buffer, characters) << text;
    }
  }
}

// Latin-1 text is lowered unit by unit without the tables; each unit, alone
// and among others, must come out as the tables lower it (a unit past
// Latin-1 sends the whole text through them).
TEST(Text, LatinOneLowersAsFullUnicode) {
  std::u16string all;
  for (char16_t unit = 0; unit < 0x100; ++unit) {
    const std::u16string alone(1, unit);
    const std::u16string throughTables = toLowerJs(alone + u"\u0100");
    ASSERT_EQ(throughTables.size(), 2u) << int(unit);
    EXPECT_EQ(toLowerJs(alone), throughTables.substr(0, 1)) << int(unit);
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

// A value made once: a failure is kept and given to every later call at once,
// without running the function again, from one thread or from many at a time;
// a value is made once and shared.
TEST(OnceValue, KeepsAFailureAndNeverRunsTwice) {
  OnceValue<int> failing;
  std::atomic<int> runs = 0;
  const auto fail = [&]() -> int {
    ++runs;
    throw std::runtime_error("cannot be made");
  };
  for (int call = 0; call < 3; ++call) EXPECT_THROW(failing.get(fail), std::runtime_error);
  std::vector<std::thread> threads;
  std::atomic<int> thrown = 0;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      try {
        failing.get(fail);
      } catch (const std::runtime_error& e) {
        if (std::string(e.what()) == "cannot be made") ++thrown;
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(thrown, 8);
  EXPECT_EQ(runs, 1);

  OnceValue<std::string> made;
  std::atomic<int> makes = 0;
  const auto make = [&] {
    ++makes;
    return std::string("made");
  };
  const std::string* first = &made.get(make);
  threads.clear();
  for (int t = 0; t < 8; ++t) threads.emplace_back([&] { EXPECT_EQ(&made.get(make), first); });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(*first, "made");
  EXPECT_EQ(makes, 1);
}

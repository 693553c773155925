#include <gtest/gtest.h>

#include <vector>

#include "core/System.h"
#include "core/Utf16.h"

// Code points before each unit offset, and the UTF-8 offset of each, for
// text with pairs and with lone halves of every kind; and these agree with
// the UTF-8 that ToUtf8 writes for the same text.
TEST(Utf16, OffsetsFollowOneRuleForPairsAndLoneHalves) {
  struct Case {
    const char* name;
    String text;
    std::vector<std::size_t> codePointsBefore;  // at unit offsets 0..size
    std::vector<int> utf8;                      // at unit offsets 0..size
  } cases[] = {
      {"ASCII", u"ab", {0, 1, 2}, {0, 1, 2}},
      {"Chinese", u"中a", {0, 1, 2}, {0, 3, 4}},
      {"a pair; an offset inside it is its start", u"a\U0001F600b", {0, 1, 1, 2, 3}, {0, 1, 1, 5, 6}},
      {"lone high half before a letter", String(u"\xD800") + u"a", {0, 1, 2}, {0, 3, 4}},
      {"lone low half before a letter", String(u"\xDC00") + u"a", {0, 1, 2}, {0, 3, 4}},
      {"high half at the end", String(u"a") + u"\xD800", {0, 1, 2}, {0, 1, 4}},
      {"halves in the wrong order", String(u"\xDC00") + u"\xD800", {0, 1, 2}, {0, 3, 6}},
      {"empty", u"", {0}, {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.codePointsBefore.size(), c.text.size() + 1);
    const std::vector<int> utf8 = Utf8Offsets(c.text);
    EXPECT_EQ(utf8, c.utf8);
    const std::string written = ToUtf8(c.text);
    EXPECT_EQ(static_cast<std::size_t>(utf8.back()), written.size());
    std::size_t characters = 0;
    for (unsigned char b : written) characters += (b & 0xC0) != 0x80;
    EXPECT_EQ(CodePointsBefore(c.text, c.text.size()), characters);
    for (std::size_t offset = 0; offset <= c.text.size(); ++offset) {
      const std::size_t before = CodePointsBefore(c.text, offset);
      EXPECT_EQ(before, c.codePointsBefore[offset]) << "at " << offset;
      // Back to units: the offset itself, or the start of the pair it cuts.
      const std::size_t start = UnitOfCodePoint(c.text, before);
      EXPECT_TRUE(start == offset || (start + 1 == offset && StartsPair(c.text, start))) << "at " << offset;
    }
    EXPECT_EQ(UnitOfCodePoint(c.text, characters + 5), c.text.size()) << "past the end";
  }
}

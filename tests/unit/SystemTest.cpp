/*
 * Tests the basic helpers for strings, events and sets: trimming, conversion between UTF-8 and
 * UTF-16, comparing and calling bound methods, and set membership. Each test stands alone and
 * compares results with fixed values, mostly at the edges, such as empty or malformed input.
 */
#include <gtest/gtest.h>

#include "core/System.h"

TEST(Trim, RemovesOnlyCodesUpTo32AtBothEnds) {
  struct Case {
    const char* name;
    String in;
    String out;
  } cases[] = {
      {"spaces and tabs", u" \tabc\t ", u"abc"},
      {"control characters", String(u"\x01\x1f") + u"a b" + u"\r\n", u"a b"},
      {"inner spaces stay", u"  a  b  ", u"a  b"},
      {"no-break space stays", u"\u00a0a\u00a0", u"\u00a0a\u00a0"},
      {"ideographic space stays", u"\u3000", u"\u3000"},
      {"only blanks", u" \t\r\n ", u""},
      {"empty", u"", u""},
      {"NUL counts as blank", String(1, u'\0') + u"x", u"x"},
  };
  for (const auto& c : cases) EXPECT_EQ(Trim(c.in), c.out) << c.name;
}

TEST(Utf, RoundTripsAndReplacesInvalidInput) {
  String cjk = u"输入旺旺名称 😀";
  EXPECT_EQ(FromUtf8(ToUtf8(cjk)), cjk);
  EXPECT_EQ(ToUtf8(u"\xd800"), "\xef\xbf\xbd");  // lone surrogate
  EXPECT_EQ(FromUtf8("\xc3"), u"\ufffd");         // truncated sequence
  EXPECT_EQ(FromUtf8("\xc0\xaf"), u"\ufffd\ufffd");  // overlong
  // Each of the three bytes is replaced on its own, so the output keeps one mark per bad byte.
  EXPECT_EQ(FromUtf8("a\xed\xa0\x80"), u"a\ufffd\ufffd\ufffd");  // encoded surrogate
}

namespace {
struct Target : TObject {
  int hits = 0;
  void A(TObject*) { ++hits; }
  // Adds 10 where A adds 1, so the total tells which method ran and how often.
  void B(TObject*) { hits += 10; }
};
}  // namespace

TEST(Delegate, EqualOnlyWhenObjectAndMethodMatch) {
  Target x, y;
  TNotifyEvent xa = Event<&Target::A>(&x);
  EXPECT_EQ(xa, Event<&Target::A>(&x));
  EXPECT_NE(xa, Event<&Target::B>(&x));
  EXPECT_NE(xa, Event<&Target::A>(&y));
  EXPECT_NE(xa, TNotifyEvent());
  xa(nullptr);
  Event<&Target::B>(&y)(nullptr);
  EXPECT_EQ(x.hits, 1);
  EXPECT_EQ(y.hits, 10);
  TNotifyEvent empty;
  empty(nullptr);  // an unassigned event does nothing
  EXPECT_FALSE(empty);
}

TEST(SetType, IncludeExcludeContains) {
  enum E { a, b, c };
  Set<E> s{a};
  s.Include(c);
  EXPECT_TRUE(s.Contains(a));
  EXPECT_FALSE(s.Contains(b));
  s.Exclude(a);
  EXPECT_EQ(s, Set<E>{c});
  // Each member takes the bit of its ordinal: c is 2, so the set {c} is 1 << 2 = 4.
  EXPECT_EQ(s.Bits(), 4u);
}

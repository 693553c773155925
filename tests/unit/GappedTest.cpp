#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/Gapped.h"

namespace {

// Each edit of a run, as [From, To) given way to With.
struct TSplice {
  std::size_t From, To;
  String With;
};

// The gapped text reads as the plain one: every unit, parts across the
// gap and on either side of it, and the whole.
void ExpectSame(const TGappedText& Gapped, const String& Plain) {
  ASSERT_EQ(Gapped.size(), Plain.size());
  for (std::size_t i = 0; i < Plain.size(); ++i) ASSERT_EQ(Gapped[i], Plain[i]) << "unit " << i;
  for (std::size_t from = 0; from <= Plain.size(); from += 3) {
    for (std::size_t to = from; to <= Plain.size(); to += 5)
      ASSERT_EQ(Gapped.Part(from, to), Plain.substr(from, to - from)) << "[" << from << ", " << to << ")";
  }
}

TEST(GappedTest, EditsAnywhereReadAsTheSameEditsOfAPlainText) {
  struct Case {
    const char* name;
    String start;
    std::vector<TSplice> edits;
  } cases[] = {
      {"typing and taking it back in the middle", u"hello world",
       {{5, 5, u"x"}, {5, 6, u""}, {5, 5, u"y"}, {6, 6, u"z"}}},
      {"edits that move the gap back and forth", u"abcdefghijklmnopqrstuvwxyz",
       {{20, 22, u"12"}, {3, 4, u""}, {24, 24, u"!"}, {0, 1, u"A"}, {25, 26, u""}, {12, 13, u""}, {2, 3, u"#"}}},
      {"an insertion longer than the gap grows it", u"ab",
       {{1, 1, String(40, u'-')}, {0, 0, String(100, u'+')}, {50, 120, u""}}},
      {"everything replaced, then an empty text", u"some text",
       {{0, 9, u"other"}, {0, 5, u""}, {0, 0, u"new"}}},
      {"at both ends", u"middle", {{0, 0, u"<"}, {7, 7, u">"}, {0, 1, u""}, {6, 7, u""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGappedText gapped;
    gapped.Assign(String(c.start));
    String plain = c.start;
    ExpectSame(gapped, plain);
    for (const TSplice& e : c.edits) {
      gapped.Replace(e.From, e.To, e.With);
      plain.replace(e.From, e.To - e.From, e.With);
      ExpectSame(gapped, plain);
    }
    EXPECT_EQ(gapped.Whole(), plain);
    // Closed, it still takes edits.
    gapped.Replace(0, 0, String(u"^"));
    plain.insert(0, u"^");
    ExpectSame(gapped, plain);
    EXPECT_EQ(gapped.Release(), plain);
  }
}

// Ascending positions: an edit moves every position after it by as much
// as the last one moved.
TEST(GappedTest, PositionsAfterAnEditMoveWithTheEnd) {
  TGapped<int, true> gapped;
  gapped.Assign({0, 10, 20, 30, 40});
  std::vector<int> plain{0, 10, 20, 30, 40};
  const struct {
    std::size_t From, To;
    std::vector<int> With;
    int End;
  } edits[] = {
      {1, 2, {10, 14}, 44},  // the piece at 10 became two, 4 wider
      {3, 4, {}, 36},        // the piece at 24 went, 8 wide
      {0, 1, {0}, 30},       // the first piece became 6 narrower
      {2, 3, {8, 9, 11}, 32},
  };
  for (const auto& e : edits) {
    const int moved = e.End - plain.back();
    std::vector<int> next(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(e.From));
    next.insert(next.end(), e.With.begin(), e.With.end());
    for (std::size_t i = e.To; i < plain.size(); ++i) next.push_back(plain[i] + moved);
    plain = next;
    gapped.Replace(e.From, e.To, e.With, e.End);
    ASSERT_EQ(gapped.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(gapped[i], plain[i]) << "item " << i;
    EXPECT_EQ(gapped.Part(0, gapped.size()), plain);
    EXPECT_EQ(gapped.UpperBound(gapped.size(), plain[2]), 3u);
  }
  EXPECT_EQ(gapped.Whole(), plain);
}

}  // namespace

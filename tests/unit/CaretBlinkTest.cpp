#include <gtest/gtest.h>

#include <string>

#include "backend/headless/HeadlessBackend.h"
#include "controls/CaretBlink.h"

namespace {

class CaretBlinkTest : public testing::Test {
 protected:
  void SetUp() override { Headless().Reset(); }
  bool Wanted = true;
  int Changes = 0;
};

// The schedule with no edit box around it, seen every 100 ms from the
// start: '#' where the caret shows, '-' where it is hidden.
TEST_F(CaretBlinkTest, ShowsAndHidesAsTheDesktopSaysThenStaysShown) {
  const struct {
    const char* name;
    TCaretBlink blink;
    std::string seen;
    int changes;
  } cases[] = {
      // Shown 200 ms, hidden 100 ms; after a second it stays shown.
      {"short cycle", {true, 300, 1}, "##-##-##-########", 7},
      // Shown 400 ms, hidden 200 ms.
      {"a longer cycle", {true, 600, 1}, "####--###########", 3},
      {"blinking off", {false, 300, 1}, "#################", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Headless().SetCaretBlink(c.blink);
    Changes = 0;
    TCaretBlinker blinker([this] { return Wanted; }, [this] { ++Changes; });
    blinker.Restart();
    std::string seen;
    for (size_t i = 0; i < c.seen.size(); ++i) {
      if (i > 0) Headless().AdvanceTime(100);
      seen += blinker.Shown() ? '#' : '-';
    }
    EXPECT_EQ(seen, c.seen);
    EXPECT_EQ(Changes, c.changes);
    EXPECT_EQ(Headless().ActiveTimers(), 0u) << "no timer once it stays shown";
  }
  EXPECT_EQ(Headless().ActiveTimers(), 0u);
}

TEST_F(CaretBlinkTest, StopsWhenNoLongerWanted) {
  Headless().SetCaretBlink({true, 300, 1});
  TCaretBlinker blinker([this] { return Wanted; }, [this] { ++Changes; });
  Wanted = false;
  blinker.Restart();
  EXPECT_FALSE(blinker.Shown()) << "an unwanted caret does not start";
  EXPECT_EQ(Headless().ActiveTimers(), 0u);

  Wanted = true;
  blinker.Restart();
  EXPECT_EQ(Changes, 1);
  blinker.Restart();
  EXPECT_EQ(Changes, 1) << "a shown caret restarts without a change";
  Wanted = false;  // the focus went without a word
  Headless().AdvanceTime(200);
  EXPECT_FALSE(blinker.Shown());
  EXPECT_EQ(Changes, 2) << "the tick reports it gone";
  EXPECT_EQ(Headless().ActiveTimers(), 0u);

  Wanted = true;
  blinker.Restart();
  blinker.Stop();
  EXPECT_FALSE(blinker.Shown());
  EXPECT_EQ(Headless().ActiveTimers(), 0u);
}

}  // namespace

/*
 * Checks the form as its resource leaves it, before Start: lookup size, no edge resizing, and a
 * tip while Text reads empty.
 */
#include "AppFixture.h"

TEST_F(AppFixture, LoadsTheWindowFromItsResource) {
  EXPECT_EQ(Fm->Caption(), u"Vantrope 增强版");
  EXPECT_EQ(Application->Title(), u"Vantrope 增强版");
  EXPECT_EQ(Fm->ClientRect(), Rect(0, 0, 381, 179));
  EXPECT_EQ(Fm->lpRect(), Rect(0, 0, 381, 179));
  EXPECT_FALSE(Fm->canSize());
  ASSERT_NE(Fm->etwanwan, nullptr);
  EXPECT_TRUE(Fm->etwanwan->ShowingTip());
  EXPECT_EQ(Fm->etwanwan->Text(), u"");
  EXPECT_EQ(Fm->lbUrl->Caption(), u"vantrope.test");
}

// Whole forms through the whole pipeline: read from their resource, laid
// out, painted by the form and compared with how they should look.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "AppFixture.h"
#include "GoldenImage.h"
#include "core/Resources.h"
#include "streaming/FormReader.h"

TEST(FormPicture, SampleFormWithStripsFrameAndCjkLabels) {
  Headless().Reset();
  const std::string dir = std::string(TEST_DATA_DIR) + "/../../tools/formshot/sample";
  std::ifstream in(dir + "/sample.form", std::ios::binary);
  ASSERT_TRUE(in) << dir;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  SetResourceDirectory(dir);
  auto* form = new TForm(Application);
  ReadComponentFromText(text, form, u"sample.form");
  form->Show();
  auto* window = static_cast<THeadlessWindow*>(form->NativeWindow());
  EXPECT_TRUE(MatchesGolden(window->Snapshot(), "sample_form"));
  delete form;
  SetResourceDirectory("");
}

TEST_F(AppFixture, LookupWindowAsItOpens) {
  Start();
  EXPECT_TRUE(MatchesGolden(Window().Snapshot(), "lookup_window"));
}

TEST_F(AppFixture, LookupWindowWithAHoveredCloseButtonAndTypedText) {
  THeadlessWindow& w = Start();
  w.Key('A');
  w.Key('B');
  w.MouseMove(Fm->btQuery->Left() + 5, Fm->btQuery->Top() + 5);
  w.MouseMove(Fm->btnClose->Left() + 10, Fm->btnClose->Top() + 10);
  EXPECT_TRUE(MatchesGolden(Window().Snapshot(), "lookup_window_hover"));
}

TEST_F(AppFixture, LookupWindowAtScale2InBothModes) {
  // Drawn from the 2x pictures in the same logical layout; a small screen
  // keeps the maximised browsing window's picture small.
  delete Fm;
  Headless().Reset();
  Headless().SetScreenSize({640, 400});
  Fm = new TFmNoBorderCustom(Application);
  Fm->HandleNeeded();
  Window().SetScaleFactor(2);
  Start();
  EXPECT_TRUE(MatchesGolden(Window().Snapshot(), "lookup_window_2x"));
  Fm->showWeb(u"http://vantrope.test/g/#username=x");
  ASSERT_EQ(Fm->WindowState(), wsMaximized);
  EXPECT_TRUE(MatchesGolden(Window().Snapshot(), "browsing_window_2x"));
}

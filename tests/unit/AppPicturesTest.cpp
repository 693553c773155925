// The window's pictures as its resource fills them, the program's icons,
// the pointer over what opens the vendor page, and its labels' text.
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AppFixture.h"
#include "TestSurface.h"
#include "core/Resources.h"
#include "graphics/Picture.h"
#include "graphics/PngImage.h"

TEST(AppIcon, EveryIconResourceIsSquareAtItsNamedSize) {
  // Each size also drawn for device scales 2 and 3, at that many times the pixels.
  for (int scale : {1, 2, 3}) {
    for (int size : {16, 24, 32, 48, 64, 72, 96}) {
      SCOPED_TRACE(std::to_string(size) + " at scale " + std::to_string(scale));
      auto data = FindResource(ScaledResourceName(u"icon_" + IntToStr(size) + u".png", scale));
      ASSERT_TRUE(data.has_value());
      TPicture picture;
      picture.LoadFromData(*data);
      EXPECT_EQ(picture.Width(), size * scale);
      EXPECT_EQ(picture.Height(), size * scale);
    }
  }
}

TEST(AppIcon, TheWindowGetsEachPixelSizeOnceWithinOneX11Request) {
  // X11 carries the icons (width, height and a 32-bit unit per pixel each)
  // in one property change: at most 65535 units with its 6-unit header.
  // Icons past that are dropped, the sizes for scaled screens first.
  Headless().Reset();
  TApplication app(nullptr);
  app.Initialize();
  std::set<Integer> sizes;
  size_t units = 0;
  for (const auto& png : Headless().Icons()) {
    TPicture picture;
    picture.LoadFromData(png);
    ASSERT_EQ(picture.Width(), picture.Height());
    EXPECT_TRUE(sizes.insert(picture.Width()).second) << "twice " << picture.Width();
    units += 2 + static_cast<size_t>(picture.Width()) * picture.Height();
  }
  EXPECT_EQ(sizes, (std::set<Integer>{16, 24, 32, 48, 64, 72, 96, 128, 144}));
  EXPECT_LE(units, 65535u - 6);
}

TEST_F(AppFixture, EveryPictureOfTheWindowHasItsOwnPixelsForScales2And3) {
  // A picture without them is stretched from its 1x pixels on a HiDPI screen.
  std::vector<std::pair<std::string, TPicture*>> pictures = {
      {"imgTop", Fm->imgTop->Picture()},
      {"imgBottom", Fm->imgBottom->Picture()},
      {"imgBottomLogo", Fm->imgBottomLogo->Picture()},
  };
  for (TFsImageButton* b : {Fm->btQuery, Fm->btnMinimize, Fm->btnMaximize, Fm->btnRestore, Fm->btnClose}) {
    for (TFsPicture* slot : {b->Picture(), b->MouseOverPicture(), b->MouseDownPicture()}) {
      if (slot->Picture()->Graphic()) pictures.emplace_back(ToUtf8(b->Name()), slot->Picture());
    }
  }
  ASSERT_EQ(pictures.size(), 17u);
  for (const auto& [name, picture] : pictures) {
    SCOPED_TRACE(name + " " + ToUtf8(picture->Graphic()->SourceName()));
    auto* png = dynamic_cast<TPngImage*>(picture->Graphic());
    ASSERT_NE(png, nullptr);
    EXPECT_TRUE(png->HasScaledPixels(2));
    EXPECT_TRUE(png->HasScaledPixels(3));
  }
}

TEST_F(AppFixture, PictureSlotsOfTheWindowButtons) {
  // Which slots the resource fills, and the colour keying of each: a slot
  // left empty falls back to the normal picture, so a filled one that
  // lost its keying would show purple corners.
  struct Case {
    const char* name;
    TFsImageButton* button;
    TSize size;  // of the filled slots
    bool over, down;
  } cases[] = {
      {"query", Fm->btQuery, {60, 20}, true, false},
      {"minimise", Fm->btnMinimize, {28, 31}, true, true},
      {"maximise", Fm->btnMaximize, {28, 31}, true, true},
      {"restore", Fm->btnRestore, {28, 31}, true, true},
      {"close", Fm->btnClose, {28, 31}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct Slot {
      const char* name;
      TFsPicture* picture;
      bool filled;
    } slots[] = {{"normal", c.button->Picture(), true},
                 {"disabled", c.button->DisablePicture(), false},
                 {"pointer over", c.button->MouseOverPicture(), c.over},
                 {"pressed", c.button->MouseDownPicture(), c.down}};
    for (const Slot& s : slots) {
      SCOPED_TRACE(s.name);
      EXPECT_EQ(s.picture->TransparentColor(), clPurple);
      EXPECT_EQ(s.picture->Transparent(), s.filled);
      ASSERT_EQ(s.picture->Picture()->Graphic() != nullptr, s.filled);
      const TSize size{s.picture->Picture()->Width(), s.picture->Picture()->Height()};
      EXPECT_EQ(size, s.filled ? c.size : TSize{});
    }
  }
}

TEST_F(AppFixture, TheLogoAndTheLinkShowTheHandPointer) {
  THeadlessWindow& w = Start();
  struct Case {
    const char* name;
    TControl* control;
    TCursor cursor;
  } cases[] = {
      {"logo", Fm->imgBottomLogo, crHandPoint},
      {"link", Fm->lbUrl, crHandPoint},
      {"title, part of the caption", Fm->lbTitle, crDefault},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRect r = c.control->BoundsRect();
    EXPECT_EQ(w.CursorAt(r.Left + r.Width() / 2, r.Top + r.Height() / 2), c.cursor);
  }
}

TEST_F(AppFixture, TheLabelsTextFitsItsLabelAndTheWindowAtEveryScale) {
  // Drawn unclipped with a margin round it, a label's text must keep
  // inside what of the label the window shows: a face that stands taller
  // than the one the window was laid out for grows the label past the
  // window's bottom edge, and the footer link loses its descenders there.
  // Widths are measured at scale 1, so only there is the width exact.
  for (TLabel* label : {Fm->lbTitle, Fm->lbUrl}) {
    const Integer w = std::min(label->Width(), Fm->ClientWidth() - label->Left());
    const Integer h = std::min(label->Height(), Fm->ClientHeight() - label->Top());
    for (int scale : {1, 2, 3}) {
      SCOPED_TRACE(ToUtf8(label->Name()) + " at scale " + std::to_string(scale));
      constexpr Integer kMargin = 10;
      TTestSurface s(w + 2 * kMargin, h + 2 * kMargin, 0xFFFFFFFF, scale);
      s.Canvas.Brush()->SetStyle(bsClear);
      s.Canvas.Font()->Assign(label->Font());
      s.Canvas.Font()->SetColor(clBlack);
      s.Canvas.TextOut(kMargin, kMargin, label->Caption());
      const TRect ink = s.Ink();
      ASSERT_FALSE(ink.IsEmpty());
      EXPECT_GE(ink.Top, kMargin * scale);
      EXPECT_LE(ink.Bottom, (kMargin + h) * scale);
      if (scale == 1) {
        EXPECT_LE(ink.Right, kMargin + w);
      }
    }
  }
}

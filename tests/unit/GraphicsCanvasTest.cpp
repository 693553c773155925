/*
 * Exercises canvas drawing, text measuring and text layout by drawing on small surfaces and
 * probing the result. A typical test sets pen, brush and font, makes its calls, then reads single
 * pixels, the rectangle the ink covers, or a whole surface against another one. Measuring tests
 * use a bare canvas with no surface behind it, and its sizes are also held against what is really
 * drawn. Only the last test needs a stored picture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "GoldenImage.h"
#include "TestSurface.h"
#include "graphics/Graphics.h"

namespace {
// Pixel values with alpha in the top byte, as read back from a surface; the canvas itself is given
// cl constants.
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kBlue = 0xFF0000FF;
const String kCjk = u"输入旺旺名称";
}  // namespace

// Measuring has to work on a canvas that is bound to nothing, and a TextRect with tfCalcRect
// counts as measuring.
TEST(GraphicsCanvas, DrawingWithoutAHandleFailsButMeasuringWorks) {
  TCanvas canvas;
  TBitmap bmp;
  bmp.SetSize(2, 2);
  String text = u"abc";
  TRect r = Rect(0, 0, 50, 20);
  const std::pair<const char*, std::function<void()>> calls[] = {
      {"FillRect", [&] { canvas.FillRect(r); }},
      {"FrameRect", [&] { canvas.FrameRect(r); }},
      {"Rectangle", [&] { canvas.Rectangle(r); }},
      {"Draw", [&] { canvas.Draw(0, 0, &bmp); }},
      {"StretchDraw", [&] { canvas.StretchDraw(r, &bmp); }},
      {"TextOut", [&] { canvas.TextOut(0, 0, text); }},
      {"TextRect", [&] { canvas.TextRect(r, text, {tfSingleLine}); }},
  };
  // A call that returns normally runs into ADD_FAILURE, so silence fails the test just as a wrong
  // message does.
  for (const auto& [name, call] : calls) {
    try {
      call();
      ADD_FAILURE() << name << " drew without a device context";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Canvas does not allow drawing") << name;
    }
  }
  EXPECT_GT(canvas.TextWidth(text), 10);
  // The 50 by 20 rectangle is overwritten with the size of the text, its top left corner staying
  // at 0, 0.
  canvas.TextRect(r, text, {tfCalcRect, tfSingleLine});
  EXPECT_EQ(r, Rect(0, 0, canvas.TextWidth(text), canvas.TextHeight(text)));
  // Nothing to draw needs no device context.
  canvas.Draw(0, 0, nullptr);
  // A clear brush has nothing to paint, so this FillRect must return without the exception that
  // the same call raised in the loop.
  canvas.Brush()->SetStyle(bsClear);
  canvas.FillRect(r);
}

// The right and bottom edges are exclusive: corners 2, 2 and 9, 7 make 8, 6 the last outlined
// pixel. Without a pen the fill ends one pixel earlier still, so 7, 5 is blue and 8, 6 stays
// white.
TEST(GraphicsCanvas, RectangleFollowsGdiPixelRules) {
  // Rectangle(2, 2, 9, 7) with a red pen and a blue brush, probing the
  // outline, the first pixel inside it, and the pixels just outside.
  struct Case {
    const char* name;
    TPenStyle pen;
    Integer width;
    TBrushStyle brush;
    // inside and innerFar are the diagonal neighbours of the two corners: a 1-px pen leaves them
    // to the brush, a 2-px pen covers them.
    std::uint32_t corner, lastCorner, inside, innerFar, centre, outside;
  } cases[] = {
      // (2,2)  (8,6)  (3,3)  (7,5)  (5,4)  (9,7)
      {"1-px pen, solid brush", psSolid, 1, bsSolid, kRed, kRed, kBlue, kBlue, kBlue, kWhite},
      {"0 draws as 1", psSolid, 0, bsSolid, kRed, kRed, kBlue, kBlue, kBlue, kWhite},
      {"1-px pen, clear brush", psSolid, 1, bsClear, kRed, kRed, kWhite, kWhite, kWhite, kWhite},
      {"2-px pen", psSolid, 2, bsSolid, kRed, kRed, kRed, kRed, kBlue, kWhite},
      {"pen wider than the inside", psSolid, 3, bsSolid, kRed, kRed, kRed, kRed, kRed, kWhite},
      {"no pen: fill stops short", psClear, 1, bsSolid, kBlue, kWhite, kBlue, kBlue, kBlue, kWhite},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestSurface s(12, 10);
    s.Canvas.Pen()->SetColor(clRed);
    s.Canvas.Pen()->SetStyle(c.pen);
    s.Canvas.Pen()->SetWidth(c.width);
    s.Canvas.Brush()->SetColor(clBlue);
    s.Canvas.Brush()->SetStyle(c.brush);
    s.Canvas.Rectangle(9, 7, 2, 2);  // corners in any order
    EXPECT_EQ(s.Pixel(2, 2), c.corner);
    EXPECT_EQ(s.Pixel(8, 6), c.lastCorner);
    EXPECT_EQ(s.Pixel(3, 3), c.inside);
    EXPECT_EQ(s.Pixel(7, 5), c.innerFar);
    EXPECT_EQ(s.Pixel(5, 4), c.centre);
    EXPECT_EQ(s.Pixel(9, 7), c.outside);
    // The union equals the rectangle only if no ink lies outside it, so a wide pen must grow
    // inwards. At 3 px the top edge takes rows 2 to 4 and the bottom edge rows 4 to 6, which
    // leaves no row for the brush.
    EXPECT_EQ(s.Ink().Union(Rect(2, 2, 9, 7)), Rect(2, 2, 9, 7));
  }
}

// Canvas calls take logical units, while Pixel and Ink answer in device pixels. At scale 2 the
// frame from 1, 1 to 6, 5 must cover exactly 2, 2 to 12, 10, with no blurred edge spilling over.
TEST(GraphicsCanvas, FillAndFrameUseTheBrushAndStayCrispOnHiDpi) {
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    TTestSurface s(10, 10, kWhite, scale);
    s.Canvas.Brush()->SetColor(clRed);
    s.Canvas.FrameRect(Rect(1, 1, 6, 5));
    EXPECT_EQ(s.Ink(), Rect(1 * scale, 1 * scale, 6 * scale, 5 * scale));
    EXPECT_EQ(s.Pixel(3 * scale, 3 * scale), kWhite);  // a frame only
    EXPECT_EQ(s.Pixel(6 * scale - 1, 5 * scale - 1), kRed);
    s.Canvas.Brush()->SetColor(clBlue);
    s.Canvas.FillRect(Rect(7, 7, 9, 9));
    EXPECT_EQ(s.Pixel(7 * scale, 7 * scale), kBlue);
    EXPECT_EQ(s.Pixel(9 * scale - 1, 9 * scale - 1), kBlue);
    EXPECT_EQ(s.Pixel(9 * scale, 9 * scale), kWhite);
    // Both calls would touch pixel 0, 0, so white there shows that a clear brush switches off
    // frames as well as fills.
    s.Canvas.Brush()->SetStyle(bsClear);
    s.Canvas.FillRect(Rect(0, 0, 10, 10));
    s.Canvas.FrameRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(s.Pixel(0, 0), kWhite);
  }
}

TEST(GraphicsCanvas, LockCountsNestingAndRejectsAnUnmatchedUnlock) {
  TCanvas canvas;
  // TryLock succeeds only on an unlocked canvas and leaves the count alone when it fails, whereas
  // Lock nests. The count goes 1, 1, 2, so two Unlocks bring it to 0 and a third has nothing to
  // undo.
  EXPECT_TRUE(canvas.TryLock());
  EXPECT_FALSE(canvas.TryLock());
  canvas.Lock();
  EXPECT_EQ(canvas.LockCount(), 2);
  canvas.Unlock();
  canvas.Unlock();
  EXPECT_EQ(canvas.LockCount(), 0);
  EXPECT_THROW(canvas.Unlock(), Exception);
}

TEST(GraphicsText, ExtentOfCjkAndLatinText) {
  TCanvas canvas;
  canvas.Font()->SetName(u"宋体");
  // A negative height sets the character size instead of the cell height, which is why the width
  // below can be exact.
  canvas.Font()->SetHeight(-12);
  TSize cjk = canvas.TextExtent(kCjk);
  EXPECT_EQ(cjk.cx, 72);  // six full-width glyphs of 12 px
  // A Song face stands about as tall as its size (the window's resource
  // was laid out with text 12 px high).
  EXPECT_GE(cjk.cy, 12);
  EXPECT_LE(cjk.cy, 14);

  canvas.Font()->SetName(u"Tahoma");
  canvas.Font()->SetHeight(-11);
  TSize latin = canvas.TextExtent(u"Hello");
  EXPECT_GE(latin.cx, 24);
  EXPECT_LE(latin.cx, 36);
  EXPECT_GE(latin.cy, 12);
  EXPECT_LE(latin.cy, 16);
  EXPECT_EQ(canvas.TextExtent(u"").cx, 0);
  EXPECT_EQ(canvas.TextWidth(u"&&"), 2 * canvas.TextWidth(u"&"));  // no prefix processing

  canvas.Font()->SetStyle({fsBold});
  EXPECT_GT(canvas.TextWidth(u"Hello"), latin.cx);
  // Bold has to go before the next check, because latin was measured in the regular weight.
  canvas.Font()->SetStyle({});
  canvas.Font()->SetHeight(-22);
  // Twice the size gives about twice the width; the 2 px of slack absorb rounding of the glyph
  // advances.
  EXPECT_GE(canvas.TextWidth(u"Hello"), 2 * latin.cx - 2);
  // A positive height is the cell height.
  canvas.Font()->SetHeight(20);
  EXPECT_NEAR(canvas.TextHeight(u"Hello"), 20, 1);
}

TEST(GraphicsText, MeasuredWidthIsTheDrawnWidthAtAnyScale) {
  TCanvas measuring;
  const String text = u"Width 宽度 check";
  const TSize offScreen = measuring.TextExtent(text);
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    TTestSurface s(200, 30, kWhite, scale);
    // Extents stay in logical units whatever the scale, so layout computed off screen holds on a
    // 2x surface; only the painted cell doubles.
    EXPECT_EQ(s.Canvas.TextExtent(text), offScreen);
    s.Canvas.Brush()->SetColor(clYellow);  // opaque: the brush fills the text's cell
    s.Canvas.TextOut(0, 0, text);
    EXPECT_EQ(s.Where(0xFFFFFF00), Rect(0, 0, offScreen.cx * scale, offScreen.cy * scale));
  }
}

TEST(GraphicsText, TextOutFillsTheCellUnlessTheBrushIsClear) {
  TTestSurface s(120, 20);
  s.Canvas.Brush()->SetColor(clYellow);
  s.Canvas.Font()->SetColor(clBlue);
  s.Canvas.TextOut(2, 1, u"I");
  // The top left pixel of the cell, which the glyph leaves to the background.
  EXPECT_EQ(s.Pixel(2, 1), 0xFFFFFF00u);
  s.Canvas.Brush()->SetStyle(bsClear);
  s.Canvas.TextOut(60, 1, u"I");
  EXPECT_EQ(s.Pixel(60, 1), kWhite);
  // Without this, the white pixel above would also pass if nothing had been drawn. The left half
  // is cut off because the first text left ink there.
  EXPECT_FALSE(s.Ink().Intersect(Rect(60, 0, 120, 20)).IsEmpty());
}

TEST(GraphicsText, TextFormatMapsToDrawTextFlags) {
  EXPECT_EQ(TextFormatFlags({tfCenter, tfSingleLine, tfVerticalCenter}), 0x25u);
  // Word break 0x10, calculate 0x400, no prefix 0x800 and end ellipsis 0x8000. Left and top, in
  // the next check, are the defaults and have no bit of their own.
  EXPECT_EQ(TextFormatFlags({tfWordBreak, tfCalcRect, tfNoPrefix, tfEndEllipsis}), 0x8C10u);
  EXPECT_EQ(TextFormatFlags({tfLeft, tfTop}), 0u);
}

TEST(GraphicsText, TextRectPlacesAndClipsText) {
  // Black text on white in a 200x40 image; Box is the formatting
  // rectangle; each case checks where the ink lands.
  const TRect box = Rect(40, 10, 160, 30);
  struct Case {
    const char* name;
    String text;
    TTextFormat format;
    std::function<void(const TRect& ink, TCanvas& c)> check;
  } cases[] = {
      {"centred both ways",
       u"Mid",
       {tfCenter, tfSingleLine, tfVerticalCenter},
       [&](const TRect& ink, TCanvas&) {
         EXPECT_NEAR((ink.Left + ink.Right) / 2.0, (box.Left + box.Right) / 2.0, 1.5);
         // The middle of the box is at 100, 20. The vertical tolerance is wider because "Mid" has
         // no descender, so its ink sits above the middle of its cell.
         EXPECT_NEAR((ink.Top + ink.Bottom) / 2.0, (box.Top + box.Bottom) / 2.0, 2.5);
       }},
      {"right and bottom",
       u"End",
       {tfRight, tfSingleLine, tfBottom},
       [&](const TRect& ink, TCanvas&) {
         EXPECT_LE(ink.Right, box.Right);
         EXPECT_GE(ink.Right, box.Right - 2);
         // "End" has no descender either; the 5 px leave room for the empty part of the cell below
         // the baseline.
         EXPECT_GE(ink.Bottom, box.Bottom - 5);
       }},
      {"vertical centring needs a single line",
       u"Top",
       {tfVerticalCenter},
       [&](const TRect& ink, TCanvas&) { EXPECT_LE(ink.Top, box.Top + 4); }},
      {"clipped to the rectangle",
       u"A long line that does not fit in the box",
       {tfSingleLine},
       [&](const TRect& ink, TCanvas&) {
         EXPECT_EQ(ink.Union(box), box);
         // Ink that stays in the box and also reaches its right edge shows that the text was cut
         // there, not that it was short.
         EXPECT_GE(ink.Right, box.Right - 1);
       }},
      {"not clipped with tfNoClip",
       u"A long line that does not fit in the box",
       {tfSingleLine, tfNoClip},
       [&](const TRect& ink, TCanvas&) { EXPECT_GT(ink.Right, box.Right + 20); }},
      {"ellipsis keeps the text inside",
       u"A long line that does not fit in the box",
       {tfSingleLine, tfNoClip, tfEndEllipsis},
       [&](const TRect& ink, TCanvas&) { EXPECT_LE(ink.Right, box.Right); }},
      {"word break wraps onto the next line",
       u"several words that wrap",
       {tfWordBreak},
       [&](const TRect& ink, TCanvas& c) {
         EXPECT_LE(ink.Right, box.Right);
         // Ink more than one line height below the top can only come from a second line.
         EXPECT_GT(ink.Bottom, box.Top + c.TextHeight(u"A"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestSurface s(200, 40);
    s.Canvas.Brush()->SetStyle(bsClear);
    String text = c.text;
    TRect r = box;
    s.Canvas.TextRect(r, text, c.format);
    // Without tfCalcRect the rectangle is input only and must come back unchanged.
    EXPECT_EQ(r, box);
    TRect ink = s.Ink();
    // Empty ink would satisfy checks that only set an upper limit, such as the one for the
    // ellipsis.
    ASSERT_FALSE(ink.IsEmpty());
    c.check(ink, s.Canvas);
  }
}

TEST(GraphicsText, AmpersandPrefixes) {
  // Each pair draws the same pixels.
  struct Case {
    const char* name;
    String text;
    TTextFormat format;
    String same;
    TTextFormat sameFormat;
  } cases[] = {
      {"&& draws one &", u"Save && exit", {tfSingleLine}, u"Save & exit", {tfSingleLine, tfNoPrefix}},
      {"a trailing & is dropped", u"End&", {tfSingleLine}, u"End", {tfSingleLine}},
  };
  auto draw = [](const String& text, TTextFormat format, TTestSurface& s) {
    String t = text;
    TRect r = Rect(0, 0, 150, 24);
    s.Canvas.TextRect(r, t, format);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestSurface a(150, 24), b(150, 24);
    draw(c.text, c.format, a);
    draw(c.same, c.sameFormat, b);
    // Tolerance is 0 here, so the two texts must be placed alike to the pixel, not just look
    // similar.
    EXPECT_TRUE(SamePixels(a.Surface.get(), b.Surface.get()));
  }
  // Without prefix processing the text is drawn as TextOut draws it.
  TTestSurface rect(150, 24), out(150, 24);
  draw(u"R&&D", {tfSingleLine, tfNoPrefix}, rect);
  out.Canvas.TextOut(0, 0, u"R&&D");
  EXPECT_TRUE(SamePixels(rect.Surface.get(), out.Surface.get()));

  // "&F" underlines F: the only new ink is a line under the F.
  TTestSurface plain(150, 24), prefixed(150, 24);
  draw(u"File", {tfSingleLine}, plain);
  draw(u"&File", {tfSingleLine}, prefixed);
  const Integer fWidth = plain.Canvas.TextWidth(u"F");
  // No letter of "File" goes below the baseline, so the bottom of its ink marks it.
  const Integer baseline = plain.Ink().Bottom;
  int added = 0;
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 150; ++x) {
      if (plain.Pixel(x, y) == prefixed.Pixel(x, y)) continue;
      ++added;
      EXPECT_LE(x, fWidth) << x << "," << y;
      // One row of slack lets the underline touch the last row of the letters.
      EXPECT_GE(y, baseline - 1) << x << "," << y;
    }
  }
  // Two identical pictures would pass the loop above, so the underline has to be seen to exist.
  EXPECT_GT(added, 3);
}

TEST(GraphicsText, CalcRectMeasuresLinesAndWrapping) {
  TCanvas canvas;
  const Integer line = canvas.TextHeight(u"A");
  // Both "\n" and "\r\n" count as a single break, giving three lines.
  String text = u"one\ntwo\r\nthree";
  TRect r = Rect(5, 5, 6, 6);
  canvas.TextRect(r, text, {tfCalcRect});
  // Left and top are kept; the width is that of the longest line and the height three lines,
  // however small the rectangle was before.
  EXPECT_EQ(r, Rect(5, 5, 5 + canvas.TextWidth(u"three"), 5 + 3 * line));

  String words = u"alpha beta gamma";
  // Wide enough for two words but not for three, so "gamma" must wrap; the height of 0 is no
  // limit, as it is what gets calculated.
  r = Rect(0, 0, canvas.TextWidth(u"alpha beta") + 2, 0);
  canvas.TextRect(r, words, {tfCalcRect, tfWordBreak});
  EXPECT_EQ(r.Height(), 2 * line);
  EXPECT_LE(r.Width(), canvas.TextWidth(u"alpha beta") + 2);

  String empty;
  // Empty text has neither width nor height, so 47 by 56 collapses onto the top left corner.
  r = Rect(3, 4, 50, 60);
  canvas.TextRect(r, empty, {tfCalcRect});
  EXPECT_EQ(r, Rect(3, 4, 3, 4));
}

TEST(GraphicsText, DrawTextExWRejectsBadArguments) {
  // The surface and rectangle are valid, so each case has one wrong argument and its message can
  // only come from that one.
  TTestSurface s(10, 10);
  TRect r = Rect(0, 0, 10, 10);
  int params = 0;
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {"no context", [&] { DrawTextExW(nullptr, u"a", 1, &r, 0, nullptr); },
       "DrawTextExW: no device context"},
      {"no rectangle", [&] { DrawTextExW(s.DC(), u"a", 1, nullptr, 0, nullptr); },
       "DrawTextExW: no rectangle"},
      {"no text", [&] { DrawTextExW(s.DC(), nullptr, 3, &r, 0, nullptr); }, "DrawTextExW: no text"},
      {"parameters", [&] { DrawTextExW(s.DC(), u"a", 1, &r, 0, &params); },
       "DrawTextExW: drawing parameters are not supported"},
      {"bad mode", [&] { SetBkMode(s.DC(), 7); }, "SetBkMode: unknown mode 7"},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.name;
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), c.message) << c.name;
    }
  }
}

TEST(GraphicsText, TransparentCjkLabelMatchesGolden) {
  // A label: no background, grey-blue 12-px text over a tinted panel.
  TTestSurface s(110, 24, 0xFFEAF2FB);
  s.Canvas.Brush()->SetStyle(bsClear);
  s.Canvas.Font()->SetName(u"宋体");
  s.Canvas.Font()->SetHeight(-12);
  s.Canvas.Font()->SetColor(static_cast<TColor>(RGB(0x33, 0x55, 0x99)));
  String text = kCjk;
  // Six glyphs of 12 px need 72 of the 102 px, so the label is not clipped.
  TRect r = Rect(4, 0, 106, 24);
  s.Canvas.TextRect(r, text, {tfSingleLine, tfVerticalCenter});
  EXPECT_EQ(s.Pixel(1, 1), 0xFFEAF2FBu);  // the ground stays
  // Uses the default tolerance, so each channel may be off by 2.
  EXPECT_TRUE(MatchesGolden(s.Surface.get(), "cjk_label"));
}

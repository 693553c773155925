/*
 * Tests PNG decoding and the picture and bitmap classes by building images in memory, loading them
 * and reading back what they draw. Encoded bytes go through LoadPng or a picture's own loader, the
 * result is drawn on a TTestSurface, and pixels are compared as premultiplied 0xAARRGGBB values.
 * Stretched and blended drawings are also held against stored golden images. Other tests feed in
 * damaged data or count change events, and check that a failed load leaves the earlier picture in
 * place.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "GoldenImage.h"
#include "TestPng.h"
#include "TestSurface.h"
#include "graphics/Graphics.h"
#include "graphics/PngDecoder.h"
#include "graphics/PngImage.h"

namespace {

// The caller owns the returned image. Whatever LoadFromData throws passes through to the test.
std::unique_ptr<TPngImage> LoadPng(const TBytes& Data) {
  auto png = std::make_unique<TPngImage>();
  png->LoadFromData(Data);
  return png;
}

// Counts how often a handler ran. The event holds this object's address, so the counter must stay
// in place while something can still fire it.
struct TCounter : TObject {
  int Count = 0;
  void Bump(TObject*) { ++Count; }
  TNotifyEvent Event() { return ::Event<&TCounter::Bump>(this); }
};

}  // namespace

// At depths below eight both pixels share one byte, the left one in the high bits. Short grey
// samples are scaled up to eight bits: in the 2-bit case 11 is 3 and gives 0xFF, while 01 is 1 and
// gives 0x55.
TEST(GraphicsPng, EveryColourTypeDecodesWithItsTransparency) {
  struct Case {
    const char* name;
    // Width, height, bit depth, colour type and sample bytes, then the palette and tRNS bytes
    // where a case has them. Palette tRNS may be shorter than the palette: the single byte 0x80
    // makes entry 0 half transparent and leaves entry 1 opaque. For grey and RGB it names the one
    // colour that turns clear, 16 bits per channel.
    TTestPng png;
    std::uint32_t first, second;  // premultiplied 0xAARRGGBB drawn on a clear ground
    bool transparent;
  } cases[] = {
      {"grey 1-bit", {2, 1, 1, 0, {0b10000000}}, 0xFFFFFFFF, 0xFF000000, false},
      {"grey 2-bit", {2, 1, 2, 0, {0b11010000}}, 0xFFFFFFFF, 0xFF555555, false},
      {"grey 4-bit", {2, 1, 4, 0, {0xF8}}, 0xFFFFFFFF, 0xFF888888, false},
      {"grey 8-bit", {2, 1, 8, 0, {0x00, 0x7F}}, 0xFF000000, 0xFF7F7F7F, false},
      {"grey 16-bit", {2, 1, 16, 0, {0x12, 0x12, 0xAB, 0xAB}}, 0xFF121212, 0xFFABABAB, false},
      {"grey with tRNS", {2, 1, 8, 0, {0x40, 0x80}, {}, {0x00, 0x80}}, 0xFF404040, 0x00000000, true},
      {"grey+alpha 8-bit", {2, 1, 8, 4, {0xFF, 0x80, 0x00, 0xFF}}, 0x80808080, 0xFF000000, true},
      {"grey+alpha 16-bit",
       {2, 1, 16, 4, {0xFF, 0xFF, 0x80, 0x80, 0, 0, 0xFF, 0xFF}},
       0x80808080,
       0xFF000000,
       true},
      {"palette 1-bit", {2, 1, 1, 3, {0b01000000}, {255, 0, 0, 0, 0, 255}}, 0xFFFF0000, 0xFF0000FF, false},
      {"palette 2-bit",
       {2, 1, 2, 3, {0b10000000}, {0, 0, 0, 9, 9, 9, 0, 255, 0}},
       0xFF00FF00,
       0xFF000000,
       false},
      {"palette 4-bit", {2, 1, 4, 3, {0x01}, {1, 2, 3, 250, 251, 252}}, 0xFF010203, 0xFFFAFBFC, false},
      {"palette 8-bit with tRNS",
       {2, 1, 8, 3, {0, 1}, {255, 0, 0, 0, 255, 0}, {0x80}},
       0x80800000,
       0xFF00FF00,
       true},
      {"RGB 8-bit", {2, 1, 8, 2, {0x10, 0x20, 0x30, 0xFF, 0xFE, 0xFD}}, 0xFF102030, 0xFFFFFEFD, false},
      {"RGB 16-bit",
       {2, 1, 16, 2, {0x10, 0x10, 0x20, 0x20, 0x30, 0x30, 0, 0, 0, 0, 0xFF, 0xFF}},
       0xFF102030,
       0xFF0000FF,
       false},
      {"RGB with tRNS",
       {2, 1, 8, 2, {1, 2, 3, 4, 5, 6}, {}, {0, 4, 0, 5, 0, 6}},
       0xFF010203,
       0x00000000,
       true},
      {"RGBA 8-bit", {2, 1, 8, 6, {0x10, 0x20, 0x30, 0xFF, 0xFF, 0, 0, 0x80}}, 0xFF102030, 0x80800000, true},
      {"RGBA 16-bit",
       {2, 1, 16, 6, {0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x80, 0x80}},
       0xFF00FF00,
       0x80800000,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TPngImage> png;
    ASSERT_NO_THROW(png = LoadPng(EncodePng(c.png)));
    EXPECT_EQ(png->Width(), 2);
    EXPECT_EQ(png->Height(), 1);
    EXPECT_EQ(png->Transparent(), c.transparent);
    TTestSurface s(2, 1, 0x00000000);
    s.Canvas.Draw(0, 0, png.get());
    EXPECT_EQ(s.Pixel(0, 0), c.first) << std::hex << s.Pixel(0, 0);
    EXPECT_EQ(s.Pixel(1, 0), c.second) << std::hex << s.Pixel(1, 0);
  }
}

TEST(GraphicsPng, InterlacedImageDecodes) {
  TTestPng png(1, 1, 8, 2, {0x11, 0x22, 0x33});
  // A 1x1 image has its only pixel in the first Adam7 pass and leaves the other six empty, so this
  // covers the interlace flag without any reordering of pixels.
  png.Interlaced = true;
  auto image = LoadPng(EncodePng(png));
  TTestSurface s(1, 1, 0x00000000);
  s.Canvas.Draw(0, 0, image.get());
  EXPECT_EQ(s.Pixel(0, 0), 0xFF112233u);
}

// Files made by other encoders, of every colour type and bit depth (one
// interlaced), and the program's own pictures: each decodes to exactly the
// pixels cairo's own PNG reader makes of it.
TEST(GraphicsPng, FilesDecodeAsCairosReaderDecodesThem) {
  for (const char* folder : {"/../fuzz/corpus/png", "/../../resources"}) {
    // Counted per folder, so that an emptied folder fails instead of passing with nothing
    // compared.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TEST_DATA_DIR) + folder)) {
      if (entry.path().extension() != ".png") continue;
      SCOPED_TRACE(entry.path().string());
      ++files;
      std::ifstream in(entry.path(), std::ios::binary);
      // The extra parentheses round the first iterator keep this from being parsed as a function
      // declaration.
      const TBytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      TDecodedPng ours = DecodePng(data);
      TSurfacePtr theirs(cairo_image_surface_create_from_png(entry.path().c_str()));
      ASSERT_EQ(cairo_surface_status(theirs.get()), CAIRO_STATUS_SUCCESS);
      cairo_surface_t* a = ours.Pixels.get();
      cairo_surface_t* b = theirs.get();
      ASSERT_EQ(cairo_image_surface_get_format(a), cairo_image_surface_get_format(b));
      EXPECT_EQ(ours.Transparent, cairo_image_surface_get_format(b) == CAIRO_FORMAT_ARGB32);
      const int width = cairo_image_surface_get_width(b), height = cairo_image_surface_get_height(b);
      ASSERT_EQ(cairo_image_surface_get_width(a), width);
      ASSERT_EQ(cairo_image_surface_get_height(a), height);
      int differing = 0;
      for (int y = 0; y < height; ++y) {
        // Each surface steps by its own stride, as the two may pad their rows differently. Only
        // width times four bytes are compared, which leaves the padding out.
        const unsigned char* rowA = cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a);
        const unsigned char* rowB = cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b);
        differing += std::memcmp(rowA, rowB, static_cast<size_t>(width) * 4) != 0;
      }
      EXPECT_EQ(differing, 0) << "rows differ";
    }
    EXPECT_GT(files, 0) << "no PNG files in " << folder;
  }
}

TEST(GraphicsPng, CorruptDataFailsWithAReason) {
  const TBytes good = EncodePng(TTestPng(4, 4, 8, 2, TBytes(48, 0x55)));
  // Byte offsets in `good`: signature 0-7, IHDR 8-32 (data 16-28, CRC
  // 29-32), IDAT from 33.
  auto cut = [&](size_t n) { return TBytes(good.begin(), good.begin() + static_cast<long>(n)); };
  // Flips one bit without mending the CRC. Offset 30 lies in the IHDR CRC itself, and 45 in the
  // IDAT data, which begins at 41.
  auto flip = [&](size_t at) {
    TBytes b = good;
    b[at] ^= 0x01;
    return b;
  };
  // Builds a file whose chunk CRCs are right, so only the header values or the missing pixels can
  // be refused. The IDAT is a complete zlib stream with one final stored block of length zero, so
  // it unpacks to nothing. That lets 4000x4000 pass the size limit and fail for want of data,
  // while 20000x20000 exceeds the limit.
  auto withHeader = [&](std::uint32_t w, std::uint32_t h, int depth, int type) {
    TBytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Width and height go in big-endian order: 20000 is 0x4E20 and becomes 0, 0, 0x4E, 0x20. The
    // three closing zeros are the compression, filter and interlace methods.
    TBytes ihdr = {static_cast<std::uint8_t>(w >> 24),
                   static_cast<std::uint8_t>(w >> 16),
                   static_cast<std::uint8_t>(w >> 8),
                   static_cast<std::uint8_t>(w),
                   static_cast<std::uint8_t>(h >> 24),
                   static_cast<std::uint8_t>(h >> 16),
                   static_cast<std::uint8_t>(h >> 8),
                   static_cast<std::uint8_t>(h),
                   static_cast<std::uint8_t>(depth),
                   static_cast<std::uint8_t>(type),
                   0,
                   0,
                   0};
    for (const TBytes& c :
         {PngChunk("IHDR", ihdr), PngChunk("IDAT", {0x78, 0x01, 0x01, 0, 0, 0xFF, 0xFF, 0, 0, 0, 1}),
          PngChunk("IEND", {})}) {
      b.insert(b.end(), c.begin(), c.end());
    }
    return b;
  };
  TBytes zlibGarbage = good;
  zlibGarbage[43] = 0x07;  // a reserved deflate block type
  // A chunk's CRC covers its type and data but not its length. The IDAT type starts at 37, after
  // the four length bytes at 33, and the data ends before the 4-byte CRC and the 12-byte IEND
  // chunk.
  const std::uint32_t idatCrc = PngCrc(zlibGarbage.data() + 37, zlibGarbage.size() - 37 - 12 - 4);
  // Recompute the IDAT CRC so that only zlib can notice.
  const size_t idatEnd = zlibGarbage.size() - 12;
  zlibGarbage[idatEnd - 4] = static_cast<std::uint8_t>(idatCrc >> 24);
  zlibGarbage[idatEnd - 3] = static_cast<std::uint8_t>(idatCrc >> 16);
  zlibGarbage[idatEnd - 2] = static_cast<std::uint8_t>(idatCrc >> 8);
  zlibGarbage[idatEnd - 1] = static_cast<std::uint8_t>(idatCrc);

  struct Case {
    const char* name;
    TBytes data;
    // Part of the expected message. The cut lengths decide which one applies: 8 + 8 + 5 keeps the
    // signature, the IHDR length and type and 5 of its 13 data bytes, while dropping the last 12
    // bytes removes exactly IEND.
    const char* reason;
  } cases[] = {
      {"empty", {}, "no data"},
      {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, "missing PNG signature"},
      {"signature only", cut(8), "no IHDR chunk"},
      {"truncated IHDR", cut(8 + 8 + 5), "truncated IHDR chunk"},
      {"bad IHDR CRC", flip(30), "CRC error in IHDR chunk"},
      {"bad IDAT CRC", flip(45), "CRC error in IDAT chunk"},
      {"truncated IDAT", cut(good.size() - 12 - 10), "truncated IDAT chunk"},
      {"no IEND", cut(good.size() - 12), "no IEND chunk"},
      {"huge dimensions", withHeader(20000, 20000, 8, 6), "larger than 16384x16384"},
      {"hollow large image", withHeader(4000, 4000, 8, 6), "too short for 4000x4000"},
      {"zero width", withHeader(0, 5, 8, 6), "bad image size 0x5"},
      {"bad bit depth", withHeader(2, 2, 3, 2), "bit depth 3 with colour type 2"},
      {"palette missing", withHeader(1, 1, 8, 3), "without PLTE"},
      {"bad deflate data", zlibGarbage, "cannot be decoded"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new image for each case, so the Empty check below shows that a refused load leaves nothing
    // behind.
    TPngImage png;
    try {
      png.LoadFromData(c.data);
      ADD_FAILURE() << "loaded";
    } catch (const Exception& e) {
      std::string message = e.what();
      EXPECT_EQ(message.rfind("Invalid PNG data: ", 0), 0u) << message;
      EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
    EXPECT_TRUE(png.Empty());
  }
}

TEST(GraphicsPng, FailedLoadKeepsThePreviousPixels) {
  TPngImage png;
  png.LoadFromData(EncodeRgba(3, 2, [](auto, auto) { return 0xFF00FF00u; }));
  EXPECT_THROW(png.LoadFromData(TBytes{1, 2, 3}), Exception);
  EXPECT_EQ(png.Width(), 3);
  EXPECT_EQ(png.Height(), 2);
}

TEST(GraphicsPicture, NaturalSizeDrawIsPixelExactAlsoOnHiDpi) {
  // The colour encodes the position, so a shifted or swapped pixel shows up: pixel (2, 1) is
  // 0xFFA07010.
  auto png = LoadPng(EncodeRgba(3, 2, [](std::uint32_t x, std::uint32_t y) {
    return 0xFF000000u | (x * 0x50u << 16) | (y * 0x70u << 8) | 0x10u;
  }));
  for (int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    TTestSurface s(8, 6, 0xFFFFFFFF, scale);
    s.Canvas.Draw(2, 3, png.get());
    for (int y = 0; y < 6 * scale; ++y) {
      for (int x = 0; x < 8 * scale; ++x) {
        // Maps a device pixel back to a source pixel. At scale 2, columns 4 and 5 both divide to 2
        // and give source column 0, so each source pixel must fill a 2x2 block without smoothing.
        int lx = x / scale - 2, ly = y / scale - 3;
        bool inside = lx >= 0 && lx < 3 && ly >= 0 && ly < 2;
        std::uint32_t want =
            inside ? 0xFF000000u | (lx * 0x50u << 16) | (ly * 0x70u << 8) | 0x10u : 0xFFFFFFFFu;
        ASSERT_EQ(s.Pixel(x, y), want) << "device pixel " << x << "," << y;
      }
    }
  }
}

TEST(GraphicsPicture, StretchedStripWithFrameMatchesGolden) {
  // A 100x10 strip: a horizontal gradient with darker 1-px borders, the
  // kind of skin image a window title is stretched from.
  auto strip = LoadPng(EncodeRgba(100, 10, [](std::uint32_t x, std::uint32_t y) {
    if (x == 0 || y == 0 || x == 99 || y == 9) return 0xFF203060u;
    return 0xFF000000u | ((60 + x) << 16) | ((120 + x) << 8) | 230u;
  }));
  TTestSurface s(400, 40, 0xFFF0F0F0);
  // Bounds takes left, top, width and height, so the strip covers columns 9 to 389 and rows 4 to
  // 34. The corner checks below sit on the outermost pixels inside and the first ones outside.
  s.Canvas.StretchDraw(Bounds(9, 4, 381, 31), strip.get());
  // Without a clear brush, Rectangle would fill its inside and cover the stretched strip.
  s.Canvas.Brush()->SetStyle(bsClear);
  s.Canvas.Pen()->SetColor(clRed);
  s.Canvas.Rectangle(Bounds(9, 4, 381, 31));
  EXPECT_EQ(s.Pixel(9, 4), 0xFFFF0000u);
  EXPECT_EQ(s.Pixel(389, 34), 0xFFFF0000u);
  EXPECT_EQ(s.Pixel(390, 35), 0xFFF0F0F0u);  // nothing outside the rectangle
  EXPECT_EQ(s.Pixel(8, 3), 0xFFF0F0F0u);
  EXPECT_TRUE(MatchesGolden(s.Surface.get(), "stretched_strip"));
}

TEST(GraphicsPicture, AlphaPngOverColouredGroundMatchesGolden) {
  // A soft-edged disc: full colour in the middle, fading alpha outwards.
  auto disc = LoadPng(EncodeRgba(16, 16, [](std::uint32_t x, std::uint32_t y) {
    double dx = x - 7.5, dy = y - 7.5, d = std::sqrt(dx * dx + dy * dy);
    // Alpha is full up to a distance of 5 from the centre and zero from 8 on; a distance of 6.5
    // gives 0.5 and so 127. The clamp keeps the corners, at about 10.6, from converting a negative
    // number to an unsigned one.
    auto alpha = static_cast<std::uint32_t>(std::clamp((8.0 - d) / 3.0, 0.0, 1.0) * 255);
    return (alpha << 24) | 0xE04010u;
  }));
  ASSERT_TRUE(disc->Transparent());
  TTestSurface s(120, 60, 0xFF2060A0);
  s.Canvas.Draw(4, 4, disc.get());
  s.Canvas.StretchDraw(Bounds(30, 4, 80, 50), disc.get());
  s.Canvas.Brush()->SetStyle(bsClear);
  s.Canvas.Pen()->SetColor(clWhite);
  s.Canvas.Rectangle(Bounds(30, 4, 80, 50));
  EXPECT_EQ(s.Pixel(4, 4), 0xFF2060A0u);    // a clear corner shows the ground
  EXPECT_EQ(s.Pixel(11, 11), 0xFFE04010u);  // the opaque middle covers it
  EXPECT_TRUE(MatchesGolden(s.Surface.get(), "alpha_png"));

  // Not transparent: the alpha channel is ignored.
  disc->SetTransparent(false);
  TTestSurface opaque(16, 16, 0xFF2060A0);
  opaque.Canvas.Draw(0, 0, disc.get());
  // The corner had alpha 0, and premultiplying turned its colour into 0. With alpha ignored it
  // therefore draws as black, not as 0xE04010.
  EXPECT_EQ(opaque.Pixel(0, 0), 0xFF000000u);
}

TEST(GraphicsBitmap, ColourKeyLeavesKeyedPixelsOutInDrawAndStretchDraw) {
  TBitmap bmp;
  bmp.SetSize(12, 12);
  TCanvas* c = bmp.Canvas();
  c->Brush()->SetColor(clFuchsia);
  c->FillRect(Rect(0, 0, 12, 12));
  c->Brush()->SetColor(clNavy);
  c->FillRect(Rect(2, 2, 10, 10));
  c->Brush()->SetColor(clYellow);
  c->FillRect(Rect(4, 4, 8, 8));
  bmp.SetTransparent(true);
  bmp.SetTransparentColor(clFuchsia);

  TTestSurface s(80, 40, 0xFF40A040);
  s.Canvas.Draw(4, 4, &bmp);
  s.Canvas.StretchDraw(Bounds(24, 4, 36, 30), &bmp);
  s.Canvas.Brush()->SetStyle(bsClear);
  s.Canvas.Rectangle(Bounds(24, 4, 36, 30));
  // Less the offset of 4 these are bitmap pixels (0, 0), (2, 2) and (5, 5): keyed, navy and
  // yellow.
  EXPECT_EQ(s.Pixel(4, 4), 0xFF40A040u);
  EXPECT_EQ(s.Pixel(6, 6), 0xFF000080u);
  EXPECT_EQ(s.Pixel(9, 9), 0xFFFFFF00u);
  // The stretch is 3 times across and 2.5 times down, so (26, 7) lies 2 and 3 pixels in and falls
  // on bitmap pixel (0, 1).
  EXPECT_EQ(s.Pixel(26, 7), 0xFF40A040u);  // keyed corner, stretched
  EXPECT_TRUE(MatchesGolden(s.Surface.get(), "color_key_bitmap"));

  // The default key is the bottom-left pixel's colour.
  bmp.SetTransparentColor(clDefault);
  EXPECT_EQ(bmp.TransparentColor(), clFuchsia);
  TTestSurface t(12, 12, 0xFF40A040);
  t.Canvas.Draw(0, 0, &bmp);
  EXPECT_EQ(t.Pixel(0, 0), 0xFF40A040u);
}

TEST(GraphicsBitmap, ResizeKeepsPixelsAndCopiesAreIndependent) {
  TBitmap bmp;
  EXPECT_TRUE(bmp.Empty());
  bmp.SetSize(2, 2);
  EXPECT_EQ(bmp.ScanLine(1)[1] & 0xFFFFFFu, 0xFFFFFFu);  // new pixels are white
  bmp.ScanLine(0)[0] = 0x123456;
  // One column more and one row fewer: the pixel written at (0, 0) must survive, and column 2 is
  // new and starts white. ScanLine is asked for again rather than kept, as resizing may move the
  // pixels.
  bmp.SetSize(3, 1);
  EXPECT_EQ(bmp.ScanLine(0)[0] & 0xFFFFFFu, 0x123456u);
  EXPECT_EQ(bmp.ScanLine(0)[2] & 0xFFFFFFu, 0xFFFFFFu);

  std::unique_ptr<TGraphic> copy = bmp.Clone();
  bmp.ScanLine(0)[0] = 0;
  EXPECT_EQ(static_cast<TBitmap*>(copy.get())->ScanLine(0)[0] & 0xFFFFFFu, 0x123456u);

  try {
    bmp.ScanLine(1);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Scan line 1 is outside the bitmap (height 1)");
  }
  EXPECT_THROW(bmp.SetSize(-1, 4), Exception);
  EXPECT_THROW(bmp.SetSize(TBitmap::MaxSize + 1, 1), Exception);
}

TEST(GraphicsPicture, OnChangeFiresOnEveryChangeAndOnlyThen) {
  const TBytes png = EncodeRgba(5, 4, [](auto, auto) { return 0xFF0000FFu; });
  TPicture picture;
  TCounter counter;
  picture.SetOnChange(counter.Event());
  // Resets the count, runs one action and compares. The steps share one picture, so each starts
  // from the state the step before left.
  auto expectChanges = [&](const char* step, int n, auto action) {
    counter.Count = 0;
    action();
    EXPECT_EQ(counter.Count, n) << step;
  };
  // Every assignment reports, emptying an empty picture too.
  expectChanges("clearing an empty picture", 1, [&] { picture.SetGraphic(nullptr); });
  expectChanges("load", 1, [&] { picture.LoadFromData(png, u"a.png"); });
  EXPECT_EQ(picture.Width(), 5);
  EXPECT_EQ(picture.Height(), 4);
  EXPECT_EQ(picture.Graphic()->SourceName(), u"a.png");
  expectChanges("failed load", 0, [&] { EXPECT_THROW(picture.LoadFromData(TBytes{0x89, 'P'}), Exception); });
  EXPECT_EQ(picture.Width(), 5);
  // The change is made on the graphic alone, so the picture has to listen to its graphic and pass
  // the event on.
  expectChanges("the graphic's own change", 1, [&] { picture.Graphic()->SetTransparent(false); });

  TBitmap bmp;
  bmp.SetSize(7, 3);
  expectChanges("set graphic", 1, [&] { picture.SetGraphic(&bmp); });
  EXPECT_NE(picture.Graphic(), &bmp);  // a copy
  expectChanges("drawing on the original", 0, [&] { bmp.Canvas()->FillRect(Rect(0, 0, 1, 1)); });
  // The event travels from the canvas through the bitmap copy to the picture. The cast is valid
  // because SetGraphic copied a TBitmap.
  expectChanges("drawing on the copy", 1,
                [&] { static_cast<TBitmap*>(picture.Graphic())->Canvas()->FillRect(Rect(0, 0, 1, 1)); });

  TPicture other;
  other.LoadFromData(png);
  expectChanges("assign a picture", 1, [&] { picture.Assign(&other); });
  EXPECT_EQ(picture.Width(), 5);
  expectChanges("assign a graphic", 1, [&] { picture.Assign(&bmp); });
  EXPECT_EQ(picture.Width(), 7);
  expectChanges("assign nil", 1, [&] { picture.Assign(nullptr); });
  EXPECT_EQ(picture.Graphic(), nullptr);
  EXPECT_EQ(picture.Width(), 0);
  TFont font;
  EXPECT_THROW(picture.Assign(&font), EConvertError);
}

TEST(GraphicsPicture, LoadFromFileNamesTheFileInErrors) {
  const std::string dir = ::testing::TempDir();
  const std::string good = dir + "graphics_picture_ok.png";
  const std::string bad = dir + "graphics_picture_bad.gif";
  const TBytes png = EncodeRgba(2, 3, [](auto, auto) { return 0xFF000000u; });
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // read.
  std::ofstream(good, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<long>(png.size()));
  std::ofstream(bad, std::ios::binary) << "GIF89a";

  TPicture picture;
  picture.LoadFromFile(FromUtf8(good));
  EXPECT_EQ(picture.Height(), 3);
  EXPECT_EQ(picture.Graphic()->SourceName(), FromUtf8(good));

  struct Case {
    std::string file, message;
  } cases[] = {
      {bad, bad + ": Unsupported picture format"},
      {dir + "graphics_no_such_file.png", "Cannot open picture file '" + dir + "graphics_no_such_file.png'"},
  };
  for (const Case& c : cases) {
    try {
      picture.LoadFromFile(FromUtf8(c.file));
      ADD_FAILURE() << c.file << " loaded";
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  // Still the 2x3 image: neither failed load replaced it.
  EXPECT_EQ(picture.Height(), 3);
  std::remove(good.c_str());
  std::remove(bad.c_str());
}

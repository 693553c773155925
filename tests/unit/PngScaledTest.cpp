// A PNG picture with its own pixels for device scales 2 and 3: which
// pixels a canvas of each scale draws, that they land pixel for pixel,
// keep the picture's transparency and travel with its copies, and how a
// wrong variant is refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestPng.h"
#include "TestSurface.h"
#include "graphics/PngImage.h"

namespace {

constexpr std::uint32_t kGround = 0xFF2060A0;

// A Width x Height picture of one colour, whose top-left pixel at its own
// scale (device pixels 0..Scale-1) is fully clear.
TBytes Solid(std::uint32_t Width, std::uint32_t Height, std::uint32_t Scale, std::uint32_t Colour) {
  return EncodeRgba(Width * Scale, Height * Scale,
                    [=](std::uint32_t x, std::uint32_t y) { return x < Scale && y < Scale ? 0u : Colour; });
}

constexpr std::uint32_t kRed = 0xFFE04010, kGreen = 0xFF10C040, kBlue = 0xFF1040E0;

// A 3x2 picture, red at 1x, green at 2x, blue at 3x.
std::unique_ptr<TPngImage> ThreeScales() {
  auto png = std::make_unique<TPngImage>();
  png->LoadFromData(Solid(3, 2, 1, kRed));
  png->LoadScaledFromData(2, Solid(3, 2, 2, kGreen));
  png->LoadScaledFromData(3, Solid(3, 2, 3, kBlue));
  return png;
}

}  // namespace

TEST(PngScaled, EachDeviceScaleDrawsTheNearestVariantAtOrAboveIt) {
  std::unique_ptr<TPngImage> all = ThreeScales();
  TPngImage plain;
  plain.LoadFromData(Solid(3, 2, 1, kRed));
  TPngImage onlyDouble;
  onlyDouble.LoadFromData(Solid(3, 2, 1, kRed));
  onlyDouble.LoadScaledFromData(2, Solid(3, 2, 2, kGreen));
  struct Case {
    const char* name;
    TPngImage* png;
    int scale;
    std::uint32_t colour;
  } cases[] = {
      {"1x on a plain screen", all.get(), 1, kRed},
      {"2x", all.get(), 2, kGreen},
      {"3x", all.get(), 3, kBlue},
      {"3x on a screen of 4, the largest there is", all.get(), 4, kBlue},
      {"no variants: the 1x pixels stretched", &plain, 2, kRed},
      {"2x on a screen of 3, the largest there is", &onlyDouble, 3, kGreen},
  };
  for (const Case& c : cases) {
    // Drawn at natural size and stretched to twice it, through both the
    // direct path and the cached stretch.
    for (bool stretched : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (stretched ? ", stretched" : ", natural size"));
      const int w = stretched ? 6 : 3, h = stretched ? 4 : 2;
      TTestSurface s(8, 6, kGround, c.scale);
      s.Canvas.StretchDraw(Bounds(1, 1, w, h), c.png);
      EXPECT_EQ(s.Pixel((1 + w) * c.scale - 1, (1 + h) * c.scale - 1), c.colour);
      EXPECT_EQ(s.Pixel(1 * c.scale - 1, 1 * c.scale - 1), kGround) << "outside the rectangle";
      EXPECT_EQ(s.Pixel((1 + w) * c.scale, (1 + h) * c.scale), kGround) << "outside the rectangle";
    }
  }
}

TEST(PngScaled, AVariantLandsPixelForPixelWithTheTransparencyOfThePicture) {
  // Every device pixel of the 2x picture differs from its neighbours, so
  // any filtering or offset shows.
  auto pattern = [](std::uint32_t x, std::uint32_t y) {
    return x == 0 && y == 0 ? 0u : 0xFF000000u | (x * 0x25u << 16) | (y * 0x31u << 8) | ((x + y) % 2 ? 0xF0u : 0x0Fu);
  };
  TPngImage png;
  png.LoadFromData(Solid(3, 2, 1, kRed));
  png.LoadScaledFromData(2, EncodeRgba(6, 4, pattern));
  ASSERT_TRUE(png.Transparent());
  for (bool transparent : {true, false}) {
    SCOPED_TRACE(transparent ? "transparent" : "opaque");
    png.SetTransparent(transparent);
    TTestSurface s(5, 4, kGround, 2);
    s.Canvas.Draw(1, 1, &png);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 10; ++x) {
        const int px = x - 2, py = y - 2;
        std::uint32_t want = kGround;
        if (px >= 0 && px < 6 && py >= 0 && py < 4) {
          want = pattern(px, py);
          // A clear pixel shows the ground, or, drawn opaque, its
          // premultiplied black.
          if (want == 0) want = transparent ? kGround : 0xFF000000u;
        }
        ASSERT_EQ(s.Pixel(x, y), want) << "device pixel " << x << "," << y;
      }
    }
  }
}

TEST(PngScaled, CopiesKeepTheVariantsAndANew1xPictureDropsThem) {
  std::unique_ptr<TPngImage> png = ThreeScales();
  std::unique_ptr<TGraphic> copy = png->Clone();
  auto* pngCopy = dynamic_cast<TPngImage*>(copy.get());
  ASSERT_NE(pngCopy, nullptr);
  EXPECT_TRUE(pngCopy->HasScaledPixels(2));
  EXPECT_TRUE(pngCopy->HasScaledPixels(3));
  TTestSurface s(3, 2, kGround, 2);
  s.Canvas.Draw(0, 0, pngCopy);
  EXPECT_EQ(s.Pixel(5, 3), kGreen);

  png->LoadFromData(Solid(3, 2, 1, kRed));
  EXPECT_FALSE(png->HasScaledPixels(2));
  EXPECT_FALSE(png->HasScaledPixels(3));
  EXPECT_TRUE(pngCopy->HasScaledPixels(2)) << "the copy keeps its own";
}

TEST(PngScaled, AVariantThatDoesNotFitIsRefusedAndTheOldOneKept) {
  struct Case {
    const char* name;
    bool loaded;  // whether the 1x picture is there first
    int scale;
    TBytes data;
    std::string message;
  } cases[] = {
      {"too narrow", true, 2, Solid(5, 4, 1, kGreen), "The picture for device scale 2 is 5x4, not 2 times 3x2"},
      {"the 2x picture given as 3x", true, 3, Solid(3, 2, 2, kGreen),
       "The picture for device scale 3 is 6x4, not 3 times 3x2"},
      {"scale 1", true, 1, Solid(3, 2, 1, kGreen), "A picture for device scale 1 must be for 2 or more"},
      {"no 1x picture", false, 2, Solid(3, 2, 2, kGreen), "A picture for device scale 2 needs the 1x picture first"},
      {"corrupt", true, 2, TBytes{1, 2, 3}, "Invalid PNG data: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPngImage png;
    if (c.loaded) {
      png.LoadFromData(Solid(3, 2, 1, kRed));
      png.LoadScaledFromData(2, Solid(3, 2, 2, kBlue));
    }
    try {
      png.LoadScaledFromData(c.scale, c.data);
      ADD_FAILURE() << "loaded";
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
    if (!c.loaded) continue;
    TTestSurface s(3, 2, kGround, 2);
    s.Canvas.Draw(0, 0, &png);
    EXPECT_EQ(s.Pixel(5, 3), kBlue) << "the variant it had is drawn";
  }
}

TEST(PngScaled, AVariantWhosePixelsAreDamagedGivesWayToThe1xPicture) {
  // Its header is sound, so it is taken; its pixels are read only when a
  // canvas of its scale first draws it, and then found wanting.
  TBytes damaged = Solid(3, 2, 2, kGreen);
  damaged.resize(33);  // the signature and the header chunk, no pixels
  TPngImage png;
  png.LoadFromData(Solid(3, 2, 1, kRed));
  png.LoadScaledFromData(2, damaged);
  EXPECT_TRUE(png.HasScaledPixels(2));
  TTestSurface s(3, 2, kGround, 2);
  s.Canvas.Draw(0, 0, &png);
  EXPECT_EQ(s.Pixel(5, 3), kRed) << "the 1x pixels, stretched";
  s.Canvas.Draw(0, 0, &png);
  EXPECT_EQ(s.Pixel(5, 3), kRed) << "and again, without trying the damaged pixels a second time";
}

#include <gtest/gtest.h>

#include <cstring>

#include "TestPng.h"
#include "TestSurface.h"
#include "graphics/PngImage.h"

namespace {

// A picture with colour and alpha changing along both axes, so that any
// difference in filtering shows.
TBytes Gradient() {
  return EncodeRgba(23, 7, [](std::uint32_t x, std::uint32_t y) {
    std::uint32_t a = 0x40 + x * 8, r = x * 11, g = y * 36, b = (x * y * 5) & 0xFF;
    return (a << 24) | (r << 16) | (g << 8) | b;
  });
}

cairo_status_t ReadBytes(void* Closure, unsigned char* Data, unsigned int Length) {
  auto* rest = static_cast<std::pair<const std::uint8_t*, size_t>*>(Closure);
  if (Length > rest->second) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(Data, rest->first, Length);
  rest->first += Length;
  rest->second -= Length;
  return CAIRO_STATUS_SUCCESS;
}

// The picture stretched into Rect by Cairo directly, filtered as it is drawn.
void DrawReference(TTestSurface& Target, const TBytes& Png, bool Opaque, const TRect& Rect) {
  std::pair<const std::uint8_t*, size_t> rest{Png.data(), Png.size()};
  TSurfacePtr decoded(cairo_image_surface_create_from_png_stream(ReadBytes, &rest));
  cairo_surface_t* d = decoded.get();
  TSurfacePtr source(Opaque ? cairo_image_surface_create_for_data(
                                  cairo_image_surface_get_data(d), CAIRO_FORMAT_RGB24,
                                  cairo_image_surface_get_width(d), cairo_image_surface_get_height(d),
                                  cairo_image_surface_get_stride(d))
                            : cairo_surface_reference(d));
  TCairoPtr cr(cairo_create(Target.Surface.get()));
  cairo_rectangle(cr.get(), Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
  cairo_clip(cr.get());
  cairo_translate(cr.get(), Rect.Left, Rect.Top);
  cairo_scale(cr.get(), static_cast<double>(Rect.Width()) / cairo_image_surface_get_width(d),
              static_cast<double>(Rect.Height()) / cairo_image_surface_get_height(d));
  cairo_set_source_surface(cr.get(), source.get(), 0, 0);
  cairo_pattern_set_extend(cairo_get_source(cr.get()), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
  cairo_paint(cr.get());
}

}  // namespace

// A window repaints its stretched pictures over and over: the pixels it
// keeps for that must be exactly those that filtering on each paint gives.
TEST(PngStretch, RepaintedStretchedPicturesMatchFilteringThemAfresh) {
  const TBytes png = Gradient();
  const TRect rect = Rect(3, 2, 3 + 41, 2 + 5);  // wider and flatter than the picture
  for (int scale : {1, 2}) {
    for (bool opaque : {false, true}) {
      SCOPED_TRACE(std::string("scale ") + std::to_string(scale) + (opaque ? ", drawn opaque" : ", with alpha"));
      TPngImage picture;
      picture.LoadFromData(png);
      picture.SetTransparent(!opaque);
      TTestSurface reference(50, 12, 0xFF336699, scale);
      DrawReference(reference, png, opaque, rect);
      for (const char* pass : {"first paint", "repaint"}) {
        TTestSurface drawn(50, 12, 0xFF336699, scale);
        drawn.Canvas.StretchDraw(rect, &picture);
        int differing = 0;
        for (int y = 0; y < 12 * scale; ++y) {
          for (int x = 0; x < 50 * scale; ++x) differing += drawn.Pixel(x, y) != reference.Pixel(x, y);
        }
        EXPECT_EQ(differing, 0) << pass;
      }
    }
  }
}

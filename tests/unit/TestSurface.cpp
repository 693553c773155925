/*
 * Gives tests a canvas that draws into an in-memory image and lets them read the result back. The
 * constructor fills the image with the ground colour, remembers how that looks as a stored pixel,
 * and ties the canvas to the image through a device context. Ink and Where then scan all device
 * pixels for the box around those that match.
 */
#include "TestSurface.h"

#include <cstring>

TTestSurface::TTestSurface(Integer Width, Integer Height, std::uint32_t Ground, int Scale) {
  Surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width * Scale, Height * Scale));
  cairo_surface_set_device_scale(Surface.get(), Scale, Scale);
  TCairoPtr cr(cairo_create(Surface.get()));  // the device context keeps its own reference
  double a = (Ground >> 24) / 255.0;
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr.get(), ((Ground >> 16) & 0xFF) / 255.0, ((Ground >> 8) & 0xFF) / 255.0,
                        (Ground & 0xFF) / 255.0, a);
  cairo_paint(cr.get());
  // The device context goes on using this cairo context, so normal blending must be restored for
  // the drawing to come.
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_OVER);
  cairo_surface_flush(Surface.get());
  // Read back instead of taken from Ground, because stored pixels are premultiplied: 0x80FF0000
  // becomes 0x80800000, and Ink would otherwise see a translucent ground as drawn on.
  FGround = Pixel(0, 0);
  FDC = std::make_unique<TDeviceContext>(cr.get(), TPoint{}, Rect(0, 0, Width, Height));
  Canvas.SetHandle(FDC.get());
}

TTestSurface::~TTestSurface() {
  // The canvas lets go of the device context before that is destroyed.
  Canvas.SetHandle(nullptr);
  FDC.reset();
}

std::uint32_t TTestSurface::Pixel(int X, int Y) {
  cairo_surface_t* s = Surface.get();
  cairo_surface_flush(s);
  std::uint32_t p;
  std::memcpy(&p, cairo_image_surface_get_data(s) + Y * cairo_image_surface_get_stride(s) + X * 4, 4);
  return p;
}

namespace {
template <class F>
TRect Bounding(TTestSurface& S, F Matches) {
  TRect box;
  cairo_surface_t* s = S.Surface.get();
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Right and bottom edges are exclusive: a match at (3, 2) adds the box 3, 2, 4, 3.
      if (Matches(S.Pixel(x, y))) box = box.Union(Rect(x, y, x + 1, y + 1));
    }
  }
  return box;
}
}  // namespace

TRect TTestSurface::Ink() {
  return Bounding(*this, [this](std::uint32_t p) { return p != FGround; });
}

TRect TTestSurface::Where(std::uint32_t Color) {
  return Bounding(*this, [Color](std::uint32_t p) { return p == Color; });
}

#include "TestSurface.h"

#include <cairo.h>

#include <cstring>

TTestSurface::TTestSurface(Integer Width, Integer Height, std::uint32_t Ground, int Scale) {
  Surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, Width * Scale, Height * Scale);
  cairo_surface_set_device_scale(Surface, Scale, Scale);
  cairo_t* cr = cairo_create(Surface);
  double a = (Ground >> 24) / 255.0;
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, ((Ground >> 16) & 0xFF) / 255.0, ((Ground >> 8) & 0xFF) / 255.0,
                        (Ground & 0xFF) / 255.0, a);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_surface_flush(Surface);
  FGround = Pixel(0, 0);
  FDC = std::make_unique<TDeviceContext>(cr, TPoint{}, Rect(0, 0, Width, Height));
  cairo_destroy(cr);  // the device context keeps its own reference
  Canvas.SetHandle(FDC.get());
}

TTestSurface::~TTestSurface() {
  Canvas.SetHandle(nullptr);
  FDC.reset();
  cairo_surface_destroy(Surface);
}

std::uint32_t TTestSurface::Pixel(int X, int Y) {
  cairo_surface_flush(Surface);
  std::uint32_t p;
  std::memcpy(&p, cairo_image_surface_get_data(Surface) + Y * cairo_image_surface_get_stride(Surface) + X * 4,
              4);
  return p;
}

namespace {
template <class F>
TRect Bounding(TTestSurface& S, F Matches) {
  TRect box;
  const int w = cairo_image_surface_get_width(S.Surface), h = cairo_image_surface_get_height(S.Surface);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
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

// Feeds arbitrary bytes to the PNG loader and draws whatever loads, at its
// natural size and stretched, onto a small surface.
#include <cstddef>
#include <cstdint>

#include "graphics/CairoHandles.h"
#include "graphics/Graphics.h"
#include "graphics/PngImage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TPngImage png;
  try {
    png.LoadFromData({Data, Size});
  } catch (const Exception&) {
    return 0;
  }
  TSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 48, 32));
  TCairoPtr cairo(cairo_create(surface.get()));
  TDeviceContext dc(cairo.get(), {}, Rect(0, 0, 48, 32));
  TCanvas canvas;
  canvas.SetHandle(&dc);
  canvas.Draw(3, 2, &png);
  canvas.StretchDraw(Rect(1, 1, 40, 29), &png);
  png.SetTransparent(!png.Transparent());
  canvas.StretchDraw(Rect(0, 0, 7, 5), &png);
  canvas.SetHandle(nullptr);
  return 0;
}

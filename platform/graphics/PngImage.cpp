#include "graphics/PngImage.h"

#include <cmath>

#include "graphics/PngDecoder.h"

Integer TPngImage::Width() const { return FSurface ? cairo_image_surface_get_width(FSurface.get()) : 0; }

Integer TPngImage::Height() const { return FSurface ? cairo_image_surface_get_height(FSurface.get()) : 0; }

void TPngImage::LoadFromData(std::span<const std::uint8_t> Data) {
  TDecodedPng png = DecodePng(Data);
  FStretched.reset();
  FSurface = std::move(png.Pixels);
  ResetTransparent(png.Transparent);
  Changed();
}

void TPngImage::CopyFrom(const TPngImage& Source) {
  FStretched.reset();
  FSurface.reset(cairo_surface_reference(Source.FSurface.get()));
}

TSurfacePtr TPngImage::DrawnPixels() const {
  cairo_surface_t* pixels = FSurface.get();
  if (Transparent() || cairo_image_surface_get_format(pixels) != CAIRO_FORMAT_ARGB32) {
    return TSurfacePtr(cairo_surface_reference(pixels));
  }
  // The same pixels read as RGB24: Cairo then ignores the alpha byte.
  return TSurfacePtr(cairo_image_surface_create_for_data(
      cairo_image_surface_get_data(pixels), CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(pixels),
      cairo_image_surface_get_height(pixels), cairo_image_surface_get_stride(pixels)));
}

void TPngImage::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (Rect.IsEmpty()) return;
  cairo_t* cr = ACanvas->Handle()->Cairo();
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(cairo_get_group_target(cr), &sx, &sy);
  // Stretched pixels are kept for reuse only where they land on whole
  // device pixels, unscaled; anything else is filtered as it is drawn.
  const bool natural = Rect.Width() == Width() && Rect.Height() == Height();
  const bool aligned = m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && m.x0 * sx == std::floor(m.x0 * sx) &&
                       m.y0 * sy == std::floor(m.y0 * sy);
  if (natural || !aligned) {
    PaintSurface(ACanvas, DrawnPixels().get(), Rect);
    return;
  }
  const TStretch wanted{Rect.Width(), Rect.Height(), sx, sy, Transparent()};
  if (!FStretched || FStretchedAs != wanted) {
    FStretched.reset();
    // Filtered once, into the device pixels the drawing lands on, exactly
    // as drawing the picture stretched there would filter it.
    TSurfacePtr pixels = DrawnPixels();
    TSurfacePtr stretched(cairo_image_surface_create(cairo_image_surface_get_format(pixels.get()),
                                                     static_cast<int>(std::lround(Rect.Width() * sx)),
                                                     static_cast<int>(std::lround(Rect.Height() * sy))));
    cairo_surface_set_device_scale(stretched.get(), sx, sy);
    TCairoPtr into(cairo_create(stretched.get()));
    cairo_scale(into.get(), static_cast<double>(Rect.Width()) / Width(),
                static_cast<double>(Rect.Height()) / Height());
    cairo_set_source_surface(into.get(), pixels.get(), 0, 0);
    cairo_pattern_set_extend(cairo_get_source(into.get()), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(into.get()), CAIRO_FILTER_GOOD);
    cairo_set_operator(into.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(into.get());
    FStretched = std::move(stretched);
    FStretchedAs = wanted;
  }
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
  cairo_clip(cr);
  cairo_set_source_surface(cr, FStretched.get(), Rect.Left, Rect.Top);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
}

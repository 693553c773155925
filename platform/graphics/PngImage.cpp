/*
 * Keeps a decoded 1x picture plus optional variants for higher device scales, and draws whichever
 * suits the canvas. Loading the 1x picture comes first, since a variant is checked against its
 * size, and loading it again drops the variants. A variant is stored as encoded bytes and decoded
 * when a draw reaches it. Draw picks the pixels, strips their alpha where the picture is not
 * transparent, and either paints them directly or goes through one cached stretched copy. Both
 * loads and CopyFrom clear that cache, because its key does not record which pixels it was made
 * from.
 */
#include "graphics/PngImage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "graphics/PngDecoder.h"

Integer TPngImage::Width() const { return FSurface ? cairo_image_surface_get_width(FSurface.get()) : 0; }

Integer TPngImage::Height() const { return FSurface ? cairo_image_surface_get_height(FSurface.get()) : 0; }

void TPngImage::LoadFromData(std::span<const std::uint8_t> Data) {
  // Decoding into a local first means that a throw leaves the old picture, its variants and the
  // cache untouched.
  TDecodedPng png = DecodePng(Data);
  FStretched.reset();
  FScaled.clear();
  FSurface = std::move(png.Pixels);
  ResetTransparent(png.Transparent);
  Changed();
}

void TPngImage::LoadScaledFromData(Integer Scale, std::span<const std::uint8_t> Data) {
  if (Scale < 2) throw Exception(u"A picture for device scale " + IntToStr(Scale) + u" must be for 2 or more");
  if (Empty()) throw Exception(u"A picture for device scale " + IntToStr(Scale) + u" needs the 1x picture first");
  // The size is read from the header alone; the pixels wait until drawn.
  const auto [width, height] = PngSize(Data);
  // Compared in 64 bits so that the product cannot wrap. A 16x20 picture at scale 2 accepts only
  // 32x40.
  if (Int64{width} != Int64{Width()} * Scale || Int64{height} != Int64{Height()} * Scale) {
    throw Exception(u"The picture for device scale " + IntToStr(Scale) + u" is " + IntToStr(width) + u"x" +
                    IntToStr(height) + u", not " + IntToStr(Scale) + u" times " + IntToStr(Width()) + u"x" +
                    IntToStr(Height()));
  }
  FStretched.reset();
  // The bytes are copied, so the caller's buffer may go afterwards. A variant already held for
  // this scale is replaced, decoded pixels included.
  FScaled[Scale] = {std::make_shared<const std::vector<std::uint8_t>>(Data.begin(), Data.end()), nullptr};
  Changed();
}

// Decodes on the first call and returns the kept pixels from then on, or nullptr if decoding
// failed.
cairo_surface_t* TPngImage::TScaled::Decoded(Integer Scale) const {
  if (!Pixels && Data) {
    try {
      TDecodedPng png = DecodePng(*Data);
      // Drawn as a source, the pixels then cover the 1x picture's rectangle.
      cairo_surface_set_device_scale(png.Pixels.get(), Scale, Scale);
      Pixels = std::move(png.Pixels);
    } catch (const Exception& e) {
      // Its header was sound, its pixels are not: the 1x pixels stretched
      // take its place rather than no picture at all.
      std::fprintf(stderr, "A picture for device scale %d cannot be decoded (%s); its 1x pixels are drawn\n",
                   static_cast<int>(Scale), ToUtf8(e.Message()).c_str());
    }
    // Dropped after success and failure alike, so the decode is tried, and its failure reported,
    // once.
    Data.reset();
  }
  return Pixels.get();
}

void TPngImage::CopyFrom(const TPngImage& Source) {
  FStretched.reset();
  FSurface.reset(cairo_surface_reference(Source.FSurface.get()));
  FScaled.clear();
  for (const auto& [scale, variant] : Source.FScaled) {
    // Variants not yet decoded share their encoded bytes, and each copy then decodes them for
    // itself.
    FScaled[scale] = {variant.Data, TSurfacePtr(cairo_surface_reference(variant.Pixels.get()))};
  }
}

cairo_surface_t* TPngImage::PixelsFor(double DeviceScale) const {
  cairo_surface_t* best = FSurface.get();
  if (DeviceScale <= 1) return best;
  // The map runs from the smallest scale up. With variants 2 and 3, a canvas of 1.5 stops at 2,
  // one of 2.5 goes on to 3, and one of 4 ends with 3. A smaller variant met on the way serves as
  // the fallback if a larger one cannot be decoded.
  for (const auto& [scale, variant] : FScaled) {
    cairo_surface_t* pixels = variant.Decoded(scale);
    if (!pixels) continue;
    best = pixels;
    if (scale >= DeviceScale) break;
  }
  return best;
}

// The opaque result borrows the memory of Pixels without copying it, so Pixels must outlive it.
TSurfacePtr TPngImage::DrawnPixels(cairo_surface_t* Pixels) const {
  if (Transparent() || cairo_image_surface_get_format(Pixels) != CAIRO_FORMAT_ARGB32) {
    return TSurfacePtr(cairo_surface_reference(Pixels));
  }
  // The same pixels read as RGB24: Cairo then ignores the alpha byte.
  TSurfacePtr opaque(cairo_image_surface_create_for_data(
      cairo_image_surface_get_data(Pixels), CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(Pixels),
      cairo_image_surface_get_height(Pixels), cairo_image_surface_get_stride(Pixels)));
  // The new surface starts at device scale 1. Without the original's scale, a 2x variant would
  // cover twice the width and height.
  double sx = 1, sy = 1;
  cairo_surface_get_device_scale(Pixels, &sx, &sy);
  cairo_surface_set_device_scale(opaque.get(), sx, sy);
  return opaque;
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
  // The offset is tested in device pixels: 10.5 is whole on a canvas of scale 2 (21) but not on
  // one of scale 1.
  const bool aligned = m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && m.x0 * sx == std::floor(m.x0 * sx) &&
                       m.y0 * sy == std::floor(m.y0 * sy);
  cairo_surface_t* source = PixelsFor(std::max(sx, sy));
  if (natural || !aligned) {
    PaintSurface(ACanvas, DrawnPixels(source).get(), Rect);
    return;
  }
  // Everything that changes the stretched result for the same source pixels belongs in this key.
  const TStretch wanted{Rect.Width(), Rect.Height(), sx, sy, Transparent()};
  if (!FStretched || FStretchedAs != wanted) {
    FStretched.reset();
    // Filtered once, into the device pixels the drawing lands on, exactly
    // as drawing the picture stretched there would filter it.
    TSurfacePtr pixels = DrawnPixels(source);
    // Sized in device pixels: 25 units at scale 1.5 give 37.5, rounded to 38.
    TSurfacePtr stretched(cairo_image_surface_create(cairo_image_surface_get_format(pixels.get()),
                                                     static_cast<int>(std::lround(Rect.Width() * sx)),
                                                     static_cast<int>(std::lround(Rect.Height() * sy))));
    cairo_surface_set_device_scale(stretched.get(), sx, sy);
    TCairoPtr into(cairo_create(stretched.get()));
    cairo_scale(into.get(), static_cast<double>(Rect.Width()) / Width(),
                static_cast<double>(Rect.Height()) / Height());
    cairo_set_source_surface(into.get(), pixels.get(), 0, 0);
    // Samples beyond the picture repeat its edge pixels; otherwise the filter would blend the
    // borders with transparency.
    cairo_pattern_set_extend(cairo_get_source(into.get()), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(into.get()), CAIRO_FILTER_GOOD);
    cairo_set_operator(into.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(into.get());
    FStretched = std::move(stretched);
    FStretchedAs = wanted;
  }
  cairo_save(cr);
  // cairo_save does not cover the current path, so a leftover path would otherwise join the clip.
  cairo_new_path(cr);
  cairo_rectangle(cr, Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
  cairo_clip(cr);
  cairo_set_source_surface(cr, FStretched.get(), Rect.Left, Rect.Top);
  // The cached pixels already match the device pixels one to one, so filtering again would only
  // blur them.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
}

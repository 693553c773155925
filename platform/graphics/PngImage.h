// PNG pictures: decoded once into premultiplied 32-bit pixels that keep
// the file's alpha channel (or its tRNS colour key), optionally with the
// same picture drawn for higher device scales.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "graphics/CairoHandles.h"
#include "graphics/Picture.h"

class TPngImage : public TGraphicOf<TPngImage> {
  DECLARE_CLASS(TPngImage, TGraphicOf<TPngImage>)
 public:
  Integer Width() const override;
  Integer Height() const override;
  bool Empty() const override { return FSurface == nullptr; }

  // Decodes a PNG file's bytes, any colour type and bit depth. Transparent
  // becomes true when the file has alpha or a tRNS chunk. Throws
  // Exception("Invalid PNG data: <reason>") and keeps the old pixels when
  // the data is corrupt, truncated or too large.
  void LoadFromData(std::span<const std::uint8_t> Data);

  // The same picture drawn for a device scale of Scale (2 or more), Scale
  // times as wide and as tall. A canvas of that scale draws these pixels
  // instead of stretching the 1x ones, in the same logical rectangle and
  // with the same transparency; a scale between two variants takes the
  // next larger one. Loading the 1x picture again drops the variants.
  // Throws Exception and keeps what it had when Data is not a PNG of that
  // size.
  void LoadScaledFromData(Integer Scale, std::span<const std::uint8_t> Data);
  bool HasScaledPixels(Integer Scale) const { return FScaled.count(Scale) != 0; }

 protected:
  // Honours alpha when Transparent; otherwise draws every pixel opaque.
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  void CopyFrom(const TPngImage& Source) override;

 private:
  // The pixels that suit a canvas of DeviceScale: the 1x ones or the
  // variant nearest above it (or the largest), which carries its scale.
  cairo_surface_t* PixelsFor(double DeviceScale) const;
  // Pixels as Draw shows them: with their alpha, or opaque.
  TSurfacePtr DrawnPixels(cairo_surface_t* Pixels) const;

  // Shared between copies: the pixels never change once decoded.
  TSurfacePtr FSurface;
  // A variant stays encoded until a canvas of its scale first draws it:
  // most screens never want one, and decoding them all would delay the
  // first frame and hold several times the 1x pixels.
  struct TScaled {
    // Let go once decoded, or once found damaged, which is said once.
    mutable std::shared_ptr<const std::vector<std::uint8_t>> Data;
    mutable TSurfacePtr Pixels;
    cairo_surface_t* Decoded(Integer Scale) const;
  };
  std::map<Integer, TScaled> FScaled;
  // The pixels as last drawn stretched, in device pixels, and how: a
  // window repaints its stretched pictures at the same size over and over.
  struct TStretch {
    Integer Width = 0, Height = 0;
    double ScaleX = 1, ScaleY = 1;
    bool Transparent = false;
    bool operator==(const TStretch&) const = default;
  };
  TSurfacePtr FStretched;
  TStretch FStretchedAs;
};

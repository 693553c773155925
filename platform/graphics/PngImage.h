// PNG pictures: decoded once into premultiplied 32-bit pixels that keep
// the file's alpha channel (or its tRNS colour key).
#pragma once

#include <cstdint>
#include <span>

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

 protected:
  // Honours alpha when Transparent; otherwise draws every pixel opaque.
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  void CopyFrom(const TPngImage& Source) override;

 private:
  // The pixels as Draw shows them: with their alpha, or opaque.
  TSurfacePtr DrawnPixels() const;

  // Shared between copies: the pixels never change once decoded.
  TSurfacePtr FSurface;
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

// PNG pictures: decoded once into premultiplied 32-bit pixels that keep
// the file's alpha channel (or its tRNS colour key).
#pragma once

#include <cstdint>
#include <span>

#include "graphics/Picture.h"

class TPngImage : public TGraphic {
  DECLARE_CLASS(TPngImage, TGraphic)
 public:
  // The largest width or height accepted, so that a file cannot ask for
  // gigabytes of pixels.
  static constexpr std::uint32_t MaxDimension = 16384;

  TPngImage() = default;
  ~TPngImage() override;

  Integer Width() const override;
  Integer Height() const override;
  bool Empty() const override { return FSurface == nullptr; }

  // Decodes a PNG file's bytes, any colour type and bit depth. Transparent
  // becomes true when the file has alpha or a tRNS chunk. Throws
  // Exception("Invalid PNG data: <reason>") and keeps the old pixels when
  // the data is corrupt, truncated or too large.
  void LoadFromData(std::span<const std::uint8_t> Data);

  void Assign(TPersistent* Source) override;
  std::unique_ptr<TGraphic> Clone() const override;

 protected:
  // Honours alpha when Transparent; otherwise draws every pixel opaque.
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;

 private:
  void CopyFrom(const TPngImage& Source);
  // The pixels as Draw shows them: with their alpha, or opaque.
  cairo_surface_t* DrawnPixels() const;
  void DropStretched();

  // Shared between copies: the pixels never change once decoded.
  cairo_surface_t* FSurface = nullptr;
  // The pixels as last drawn stretched, in device pixels: a window repaints
  // its stretched pictures at the same size over and over.
  struct TStretched {
    cairo_surface_t* Surface = nullptr;
    Integer Width = 0, Height = 0;
    double ScaleX = 1, ScaleY = 1;
    bool Transparent = false;
    bool SameAs(const TStretched& Other) const {
      return Width == Other.Width && Height == Other.Height && ScaleX == Other.ScaleX && ScaleY == Other.ScaleY &&
             Transparent == Other.Transparent;
    }
  };
  TStretched FStretched;
};

// Whether Data starts with the eight bytes every PNG file starts with.
bool HasPngSignature(std::span<const std::uint8_t> Data);

// A canvas bound to an in-memory image, for tests that read pixels.
#pragma once

#include <cstdint>
#include <memory>

#include "graphics/CairoHandles.h"
#include "graphics/Graphics.h"

struct TTestSurface {
  // Ground is 0xAARRGGBB (not premultiplied); Scale is the device scale,
  // so the image is Width * Scale by Height * Scale pixels.
  TTestSurface(Integer Width, Integer Height, std::uint32_t Ground = 0xFFFFFFFF, int Scale = 1);
  ~TTestSurface();
  TTestSurface(const TTestSurface&) = delete;
  TTestSurface& operator=(const TTestSurface&) = delete;

  // A device pixel as premultiplied 0xAARRGGBB.
  std::uint32_t Pixel(int X, int Y);
  // The smallest rectangle (device pixels) of pixels that differ from the
  // ground; empty when none do.
  TRect Ink();
  // The smallest rectangle holding every pixel of Color.
  TRect Where(std::uint32_t Color);
  HDC DC() const { return FDC.get(); }

  TSurfacePtr Surface;
  TCanvas Canvas;

 private:
  std::uint32_t FGround;
  std::unique_ptr<TDeviceContext> FDC;
};

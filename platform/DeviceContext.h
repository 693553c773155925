// A device context: where a canvas draws. It wraps a cairo context whose
// origin is moved to the window's or control's top-left corner and whose
// drawing is clipped to the area that may be painted.
#pragma once

#include "Types.h"

typedef struct _cairo cairo_t;

class TDeviceContext {
 public:
  // Draws through Cairo with (0, 0) at Origin (in Cairo's user space),
  // clipped to Clip (in the context's own coordinates). Holds a reference
  // to Cairo and restores its state when destroyed.
  TDeviceContext(cairo_t* Cairo, TPoint Origin, TRect Clip);
  ~TDeviceContext();
  TDeviceContext(const TDeviceContext&) = delete;
  TDeviceContext& operator=(const TDeviceContext&) = delete;

  cairo_t* Cairo() const { return FCairo; }
  const TRect& ClipRect() const { return FClip; }

 private:
  cairo_t* FCairo;
  TRect FClip;
};

using HDC = TDeviceContext*;

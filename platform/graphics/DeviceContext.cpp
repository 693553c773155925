#include "graphics/DeviceContext.h"

#include <cairo.h>

TDeviceContext::TDeviceContext(cairo_t* Cairo, TPoint Origin, TRect Clip)
    : FCairo(cairo_reference(Cairo)), FClip(Clip) {
  cairo_save(FCairo);
  cairo_translate(FCairo, Origin.X, Origin.Y);
  cairo_rectangle(FCairo, Clip.Left, Clip.Top, Clip.Width(), Clip.Height());
  cairo_clip(FCairo);
}

TDeviceContext::~TDeviceContext() {
  cairo_restore(FCairo);
  cairo_destroy(FCairo);
}

/*
 * Moves the origin before clipping, so Clip is read in moved coordinates; the destructor restores
 * before FCairo lets go.
 */
#include "graphics/DeviceContext.h"

TDeviceContext::TDeviceContext(cairo_t* Cairo, TPoint Origin, TRect Clip)
    : FCairo(cairo_reference(Cairo)), FClip(Clip) {
  cairo_save(Cairo);
  cairo_translate(Cairo, Origin.X, Origin.Y);
  cairo_rectangle(Cairo, Clip.Left, Clip.Top, Clip.Width(), Clip.Height());
  cairo_clip(Cairo);
}

TDeviceContext::~TDeviceContext() { cairo_restore(FCairo.get()); }

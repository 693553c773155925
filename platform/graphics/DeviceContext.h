// A device context: where a canvas draws. It wraps a cairo context whose
// origin is moved to the window's or control's top-left corner and whose
// drawing is clipped to the area that may be painted.
#pragma once

#include <cstdint>

#include "core/Types.h"
#include "graphics/CairoHandles.h"

struct TGdiFont;

class TDeviceContext {
 public:
  // Draws through Cairo with (0, 0) at Origin (in Cairo's user space),
  // clipped to Clip (in the context's own coordinates). Holds a reference
  // to Cairo and restores its state when destroyed.
  TDeviceContext(cairo_t* Cairo, TPoint Origin, TRect Clip);
  virtual ~TDeviceContext();
  TDeviceContext(const TDeviceContext&) = delete;
  TDeviceContext& operator=(const TDeviceContext&) = delete;

  cairo_t* Cairo() const { return FCairo.get(); }
  const TRect& ClipRect() const { return FClip; }

  // What text drawing uses (WinGdi.h: SelectObject, SetTextColor,
  // SetBkColor, SetBkMode). A new context starts as GDI's does: the
  // default font, black text on an opaque white background.
  struct TTextState {
    TGdiFont* Font = nullptr;  // nullptr: the default GUI font
    std::uint32_t TextColor = 0x000000;  // COLORREF
    std::uint32_t BkColor = 0xFFFFFF;
    bool Opaque = true;
  };
  TTextState& TextState() { return FTextState; }

 private:
  TCairoPtr FCairo;
  TRect FClip;
  TTextState FTextState;
};


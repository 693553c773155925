// GDI objects and colours, apart from the drawing functions (WinGdi.h), so
// that what makes the objects (the font resolver) need not include what
// draws with them.
#pragma once

#include <cstdint>

// A colour as 0x00BBGGRR.
using COLORREF = std::uint32_t;

struct TGdiObject {
  virtual ~TGdiObject() = default;
};
struct TGdiBrush : TGdiObject {
  explicit TGdiBrush(COLORREF AColor) : Color(AColor) {}
  COLORREF Color;
};
struct TGdiFont;
using HGDIOBJ = TGdiObject*;
using HBRUSH = TGdiBrush*;
using HFONT = TGdiFont*;

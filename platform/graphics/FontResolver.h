// Turns a font as form resources name it (a Windows face name, a height
// in pixels, a style) into a Pango font of an installed face, with a CJK
// face behind it so Chinese text always has glyphs; and keeps the one
// Pango context that every text measurement and drawing goes through.
#pragma once

#include <cairo.h>

#include <string>

#include "core/Types.h"
#include "graphics/GdiObject.h"

typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoContext PangoContext;

// An immutable font shared by every TFont with the same attributes.
struct TGdiFont : TGdiObject {
  TGdiFont(PangoFontDescription* ADescription, bool AUnderline, bool AStrikeOut)
      : Description(ADescription), Underline(AUnderline), StrikeOut(AStrikeOut) {}
  ~TGdiFont() override;
  TGdiFont(const TGdiFont&) = delete;
  TGdiFont& operator=(const TGdiFont&) = delete;

  PangoFontDescription* const Description;  // owned
  const bool Underline;
  const bool StrikeOut;
};

// Height < 0: the character (em) height in pixels; > 0: the cell height
// (ascent + descent); 0: the default height. The result is cached for the
// program's life, so the same attributes give the same font.
HFONT ResolveFont(const String& FaceName, Integer Height, bool Bold, bool Italic, bool Underline,
                  bool StrikeOut);

// What a device context without a selected font draws with.
HFONT DefaultGuiFont();

// The Pango family list that FaceName resolves to: a stand-in for a
// Windows face that is not installed, then fontconfig's own choice, then
// the CJK fallback.
std::string FontFamilies(const String& FaceName);

// Text is measured and drawn with Options (the screen's: antialiasing,
// hinting, subpixel order) where they say something, and with fixed
// options of our own where they leave the choice; null leaves only ours.
void SetScreenFontOptions(const cairo_font_options_t* Options);

// A 1x1 Cairo context for measuring text outside painting.
cairo_t* MeasuringCairo();

// The shared Pango context, set up for drawing on Cairo (or, for nullptr,
// for measuring off-screen). Valid until the next call.
PangoContext* TextContext(cairo_t* Cairo);

// Sets fontconfig up and opens the faces that text falls back to (the CJK
// face and the Latin face, regular weight) on a thread of their own, so that
// the first text measured finds them ready. Returns at once; safe to call
// more than once.
void OpenFallbackFaces();

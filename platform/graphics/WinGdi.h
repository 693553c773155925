// The Windows-style drawing functions that the kit calls on a device
// context: system colours, solid brushes, rectangle fills and frames, and
// text drawn and measured with the context's selected font and colours.
#pragma once

#include "core/Types.h"
#include "graphics/DeviceContext.h"
#include "graphics/GdiObject.h"

constexpr COLORREF RGB(Byte R, Byte G, Byte B) {
  return static_cast<COLORREF>(R) | (static_cast<COLORREF>(G) << 8) | (static_cast<COLORREF>(B) << 16);
}
constexpr Byte GetRValue(COLORREF C) { return static_cast<Byte>(C & 0xFF); }
constexpr Byte GetGValue(COLORREF C) { return static_cast<Byte>((C >> 8) & 0xFF); }
constexpr Byte GetBValue(COLORREF C) { return static_cast<Byte>((C >> 16) & 0xFF); }

// System colour indexes.
enum : int {
  COLOR_SCROLLBAR = 0,
  COLOR_BACKGROUND = 1,
  COLOR_ACTIVECAPTION = 2,
  COLOR_INACTIVECAPTION = 3,
  COLOR_MENU = 4,
  COLOR_WINDOW = 5,
  COLOR_WINDOWFRAME = 6,
  COLOR_MENUTEXT = 7,
  COLOR_WINDOWTEXT = 8,
  COLOR_CAPTIONTEXT = 9,
  COLOR_ACTIVEBORDER = 10,
  COLOR_INACTIVEBORDER = 11,
  COLOR_APPWORKSPACE = 12,
  COLOR_HIGHLIGHT = 13,
  COLOR_HIGHLIGHTTEXT = 14,
  COLOR_BTNFACE = 15,
  COLOR_BTNSHADOW = 16,
  COLOR_GRAYTEXT = 17,
  COLOR_BTNTEXT = 18,
  COLOR_INACTIVECAPTIONTEXT = 19,
  COLOR_BTNHIGHLIGHT = 20,
  COLOR_3DDKSHADOW = 21,
  COLOR_3DLIGHT = 22,
  COLOR_INFOTEXT = 23,
  COLOR_INFOBK = 24,
  COLOR_HOTLIGHT = 26,
  COLOR_GRADIENTACTIVECAPTION = 27,
  COLOR_GRADIENTINACTIVECAPTION = 28,
  COLOR_MENUHILIGHT = 29,
  COLOR_MENUBAR = 30,
};

// The current value of a system colour (the desktop's default light
// palette); 0 for an index that names none.
COLORREF GetSysColor(int Index);

// GDI objects (GdiObject.h). Brushes are made by CreateSolidBrush and freed
// with DeleteObject; fonts come from TFont::Handle and live as long as the
// program (they are shared by every font with the same attributes).
// A system colour passed by its TColor value (0xFF0000nn) is resolved.
HBRUSH CreateSolidBrush(COLORREF Color);
// Frees a brush; false for nullptr or a shared font (which stays alive).
bool DeleteObject(HGDIOBJ Object);

// Fills [Left, Right) x [Top, Bottom) with the brush.
int FillRect(HDC DC, const TRect* Rect, HBRUSH Brush);
// Draws a one-pixel outline on the rectangle's outermost pixels.
int FrameRect(HDC DC, const TRect* Rect, HBRUSH Brush);

// Text state of a device context. SelectObject returns the previously
// selected font (nullptr stands for the default GUI font).
HFONT SelectObject(HDC DC, HFONT Font);
COLORREF SetTextColor(HDC DC, COLORREF Color);
COLORREF SetBkColor(HDC DC, COLORREF Color);
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
// Returns the previous mode.
int SetBkMode(HDC DC, int Mode);

// Draws Count characters (-1: up to a terminating NUL) at (X, Y), the
// top-left corner of the text's cell, on the background colour when the
// mode is OPAQUE. CR and LF are left out: the text stays on one line.
bool TextOutW(HDC DC, Integer X, Integer Y, const Char* Text, int Count);
// The text's width and line height in whole pixels, as TextOutW draws it.
bool GetTextExtentPoint32W(HDC DC, const Char* Text, int Count, TSize* Size);

// DrawTextExW formats.
enum : unsigned {
  DT_TOP = 0x0,
  DT_LEFT = 0x0,
  DT_CENTER = 0x1,
  DT_RIGHT = 0x2,
  DT_VCENTER = 0x4,  // with DT_SINGLELINE only
  DT_BOTTOM = 0x8,   // with DT_SINGLELINE only
  DT_WORDBREAK = 0x10,
  DT_SINGLELINE = 0x20,
  DT_EXPANDTABS = 0x40,
  DT_NOCLIP = 0x100,
  DT_EXTERNALLEADING = 0x200,
  DT_CALCRECT = 0x400,
  DT_NOPREFIX = 0x800,
  DT_EDITCONTROL = 0x2000,
  DT_PATH_ELLIPSIS = 0x4000,
  DT_END_ELLIPSIS = 0x8000,
  DT_MODIFYSTRING = 0x10000,
  DT_RTLREADING = 0x20000,
};

// Draws Count characters (-1: up to a terminating NUL) formatted in Rect
// with the context's font, text colour and background mode. Lines break
// at CR, LF and CR LF, and with DT_WORDBREAK where the rectangle's width
// is reached. Unless DT_NOPREFIX, "&" underlines the next character and
// "&&" draws one "&". DT_CALCRECT draws nothing and sets Rect's Right and
// Bottom to fit the text. Returns the text's height, or with DT_VCENTER /
// DT_BOTTOM the distance from Rect's top to the text's bottom; 0 for no
// text. DT_END_ELLIPSIS shortens lines that do not fit with "…" at the
// end, DT_PATH_ELLIPSIS in the middle (keeping a path's file name). Tabs
// always expand to 8-space stops; DT_MODIFYSTRING, DT_EDITCONTROL,
// DT_EXTERNALLEADING and DT_RTLREADING change nothing here. Params must be
// nullptr.
int DrawTextExW(HDC DC, const Char* Text, int Count, TRect* Rect, unsigned Format, const void* Params);

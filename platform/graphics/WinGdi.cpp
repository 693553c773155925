/*
 * Implements Windows-style drawing calls on top of cairo and Pango. The text state (font, colours,
 * background mode) lives in the device context: the setters change it and return the old value,
 * and the text functions read it when they run. Text takes one path: TextView bounds it, ShowText
 * resolves ampersands and newlines and converts it to UTF-8, NewLayout applies the font, and
 * ShowLayout paints it. Measuring uses the same layouts as drawing, so the two agree. Fills and
 * frames go through FillArea, which leaves the cairo state as it found it apart from the current
 * path.
 */
#include "graphics/WinGdi.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <string>

#include "core/Utf16.h"
#include "graphics/FontResolver.h"
#include "graphics/Handles.h"

namespace {

// The desktop's default light palette, by system colour index.
constexpr COLORREF kSysColors[] = {
    RGB(200, 200, 200),  // COLOR_SCROLLBAR
    RGB(0, 0, 0),        // COLOR_BACKGROUND
    RGB(153, 180, 209),  // COLOR_ACTIVECAPTION
    RGB(191, 205, 219),  // COLOR_INACTIVECAPTION
    RGB(240, 240, 240),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(100, 100, 100),  // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(0, 0, 0),        // COLOR_CAPTIONTEXT
    RGB(180, 180, 180),  // COLOR_ACTIVEBORDER
    RGB(244, 247, 252),  // COLOR_INACTIVEBORDER
    RGB(171, 171, 171),  // COLOR_APPWORKSPACE
    RGB(0, 120, 215),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240),  // COLOR_BTNFACE
    RGB(160, 160, 160),  // COLOR_BTNSHADOW
    RGB(109, 109, 109),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105),  // COLOR_3DDKSHADOW
    RGB(227, 227, 227),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(0, 0, 0),        // (unused index)
    RGB(0, 102, 204),    // COLOR_HOTLIGHT
    RGB(185, 209, 234),  // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 120, 215),    // COLOR_MENUHILIGHT
    RGB(240, 240, 240),  // COLOR_MENUBAR
};

// Function is the public function's name, so that the message tells which call lacked its context.
void RequireDC(HDC DC, const char* Function) {
  if (!DC) throw Exception(Str(Function) + u": no device context");
}

// A count of 0 is accepted even with a null Text, which is why it is tested first. A negative
// count reads up to the terminating NUL. The view points into the caller's text and is valid only
// as long as that is.
std::u16string_view TextView(const Char* Text, int Count, const char* Function) {
  if (Count == 0) return {};
  if (!Text) throw Exception(Str(Function) + u": no text");
  if (Count < 0) return std::u16string_view(Text);
  return std::u16string_view(Text, static_cast<size_t>(Count));
}

// Maps each channel from 0..255 to cairo's 0..1 and ignores the top byte of Color.
void SetSource(cairo_t* Cairo, COLORREF Color) {
  cairo_set_source_rgb(Cairo, GetRValue(Color) / 255.0, GetGValue(Color) / 255.0, GetBValue(Color) / 255.0);
}

// A zero or negative size draws nothing, and FrameRect relies on that for thin rectangles.
void FillArea(cairo_t* Cairo, double X, double Y, double W, double H, COLORREF Color) {
  if (W <= 0 || H <= 0) return;
  cairo_save(Cairo);
  // The path is not part of what cairo_save keeps, so an unfinished path would be filled along
  // with the rectangle.
  cairo_new_path(Cairo);
  cairo_rectangle(Cairo, X, Y, W, H);
  SetSource(Cairo, Color);
  cairo_fill(Cairo);
  cairo_restore(Cairo);
}

// Text as it is shown: prefix ampersands resolved, and the UTF-8 byte
// range of the character a single "&" underlines.
struct TShownText {
  std::string Utf8;
  // Both stay -1 when nothing is underlined; otherwise the end is exclusive.
  int UnderlineStart = -1;
  int UnderlineEnd = -1;
};

// With Prefix, "Save && &Exit" becomes "Save & Exit" with bytes 7 to 8, the "E", underlined. If
// several single ampersands occur, the last one followed by a character decides. Without Prefix,
// ampersands are ordinary characters.
TShownText ShowText(std::u16string_view Text, bool Prefix, bool DropNewlines) {
  String shown;
  shown.reserve(Text.size());
  size_t underline = String::npos;
  for (size_t i = 0; i < Text.size(); ++i) {
    Char c = Text[i];
    if (DropNewlines && (c == u'\r' || c == u'\n')) continue;
    if (Prefix && c == u'&') {
      if (i + 1 < Text.size() && Text[i + 1] == u'&') {
        ++i;  // "&&" shows one "&"
      } else {
        // Remembers where the next kept character will land. An ampersand at the very end of the
        // text disappears and underlines nothing.
        if (i + 1 < Text.size()) underline = shown.size();
        continue;
      }
    }
    shown += c;
  }
  TShownText out;
  out.Utf8 = ToUtf8(shown);
  // The position can equal the size when only dropped newlines followed the ampersand, as in "a&"
  // before a line feed; then nothing is underlined.
  if (underline != String::npos && underline < shown.size()) {
    // A surrogate pair is two units but one character, and cutting it in half would not give valid
    // UTF-8.
    size_t length = StartsPair(shown, underline) ? 2 : 1;
    // Pango counts attribute positions in UTF-8 bytes, so the text before the mark is converted to
    // measure it. In "é&x" the "é" takes two bytes, and "x" is underlined from 2 to 3.
    out.UnderlineStart = static_cast<int>(ToUtf8(std::u16string_view(shown).substr(0, underline)).size());
    out.UnderlineEnd =
        static_cast<int>(ToUtf8(std::u16string_view(shown).substr(0, underline + length)).size());
  }
  return out;
}

// Builds a layout with the context's font, or the default GUI font when none is selected. The
// font's own underline and strikeout cover the whole text, because a new Pango attribute has no
// limits until its indexes are set.
TGObjectPtr<PangoLayout> NewLayout(HDC DC, const TShownText& Text) {
  HFONT font = DC->TextState().Font ? DC->TextState().Font : DefaultGuiFont();
  TGObjectPtr<PangoLayout> layout(pango_layout_new(TextContext(DC->Cairo())));
  pango_layout_set_font_description(layout.get(), font->Description);
  pango_layout_set_text(layout.get(), Text.Utf8.data(), static_cast<int>(Text.Utf8.size()));
  TAttrListPtr attrs(pango_attr_list_new());
  if (font->Underline) pango_attr_list_insert(attrs.get(), pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  if (font->StrikeOut) pango_attr_list_insert(attrs.get(), pango_attr_strikethrough_new(TRUE));
  if (Text.UnderlineStart >= 0) {
    PangoAttribute* a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
    a->start_index = static_cast<guint>(Text.UnderlineStart);
    a->end_index = static_cast<guint>(Text.UnderlineEnd);
    // The list takes ownership of the attribute, so it must not be freed here.
    pango_attr_list_insert(attrs.get(), a);
  }
  pango_layout_set_attributes(layout.get(), attrs.get());
  return layout;
}

// Uses the logical box rather than the inked one, so that height follows the font's line height
// and spaces count towards the width.
PangoRectangle LogicalExtents(PangoLayout* Layout) {
  PangoRectangle logical;
  pango_layout_get_pixel_extents(Layout, nullptr, &logical);
  return logical;
}

// Draws Layout with its top-left corner at (X, Y), each line on the
// background colour when the context is opaque.
void ShowLayout(HDC DC, PangoLayout* Layout, Integer X, Integer Y) {
  cairo_t* cr = DC->Cairo();
  const TDeviceContext::TTextState& state = DC->TextState();
  // All line backgrounds are painted before any glyph, so that one line's background cannot cover
  // parts of its neighbour's letters.
  if (state.Opaque) {
    TLayoutIterPtr iter(pango_layout_get_iter(Layout));
    do {
      PangoRectangle line;
      pango_layout_iter_get_line_extents(iter.get(), nullptr, &line);
      // Passed as the first argument, the box is rounded outwards, so the background covers
      // fractional edges completely.
      pango_extents_to_pixels(&line, nullptr);
      FillArea(cr, X + line.x, Y + line.y, line.width, line.height, state.BkColor);
    } while (pango_layout_iter_next_line(iter.get()));
  }
  cairo_save(cr);
  cairo_new_path(cr);
  SetSource(cr, state.TextColor);
  cairo_move_to(cr, X, Y);
  pango_cairo_show_layout(cr, Layout);
  cairo_restore(cr);
}

}  // namespace

// The 0 returned for a bad index is also the value of black, so callers cannot tell the two apart.
COLORREF GetSysColor(int Index) {
  if (Index < 0 || static_cast<size_t>(Index) >= std::size(kSysColors)) return 0;
  return kSysColors[Index];
}

// For example, 0xFF00000F has the top byte 0xFF and low byte 15, so it yields COLOR_BTNFACE,
// RGB(240, 240, 240). Other values lose their top byte. The caller owns the brush.
HBRUSH CreateSolidBrush(COLORREF Color) {
  if ((Color & 0xFF000000u) == 0xFF000000u) return new TGdiBrush(GetSysColor(static_cast<int>(Color & 0xFF)));
  return new TGdiBrush(Color & 0xFFFFFFu);
}

bool DeleteObject(HGDIOBJ Object) {
  // Fonts are shared across the program, so deleting one would leave dangling pointers in every
  // other user.
  if (!Object || dynamic_cast<TGdiFont*>(Object)) return false;
  delete Object;
  return true;
}

int FillRect(HDC DC, const TRect* Rect, HBRUSH Brush) {
  RequireDC(DC, "FillRect");
  if (!Rect || !Brush) throw Exception(u"FillRect: no rectangle or brush");
  FillArea(DC->Cairo(), Rect->Left, Rect->Top, Rect->Width(), Rect->Height(), Brush->Color);
  return 1;
}

int FrameRect(HDC DC, const TRect* Rect, HBRUSH Brush) {
  RequireDC(DC, "FrameRect");
  if (!Rect || !Brush) throw Exception(u"FrameRect: no rectangle or brush");
  if (Rect->IsEmpty()) return 1;
  cairo_t* cr = DC->Cairo();
  const TRect& r = *Rect;
  FillArea(cr, r.Left, r.Top, r.Width(), 1, Brush->Color);
  // A rectangle one pixel high has the same top and bottom row, which is painted once.
  if (r.Height() > 1) FillArea(cr, r.Left, r.Bottom - 1, r.Width(), 1, Brush->Color);
  // The sides leave out the corner rows, already painted above. A 10x5 frame gets sides 3 high; at
  // height 2 or less nothing remains and FillArea returns at once.
  FillArea(cr, r.Left, r.Top + 1, 1, r.Height() - 2, Brush->Color);
  if (r.Width() > 1) FillArea(cr, r.Right - 1, r.Top + 1, 1, r.Height() - 2, Brush->Color);
  return 1;
}

// Stores the pointer without taking ownership. A null Font is allowed, so the returned value can
// be passed straight back to restore the earlier state.
HFONT SelectObject(HDC DC, HFONT Font) {
  RequireDC(DC, "SelectObject");
  HFONT previous = DC->TextState().Font;
  DC->TextState().Font = Font;
  return previous;
}

COLORREF SetTextColor(HDC DC, COLORREF Color) {
  RequireDC(DC, "SetTextColor");
  COLORREF previous = DC->TextState().TextColor;
  DC->TextState().TextColor = Color;
  return previous;
}

// The colour has an effect only while the mode is OPAQUE.
COLORREF SetBkColor(HDC DC, COLORREF Color) {
  RequireDC(DC, "SetBkColor");
  COLORREF previous = DC->TextState().BkColor;
  DC->TextState().BkColor = Color;
  return previous;
}

int SetBkMode(HDC DC, int Mode) {
  RequireDC(DC, "SetBkMode");
  if (Mode != TRANSPARENT && Mode != OPAQUE) throw Exception(u"SetBkMode: unknown mode " + IntToStr(Mode));
  int previous = DC->TextState().Opaque ? OPAQUE : TRANSPARENT;
  DC->TextState().Opaque = Mode == OPAQUE;
  return previous;
}

bool TextOutW(HDC DC, Integer X, Integer Y, const Char* Text, int Count) {
  RequireDC(DC, "TextOutW");
  // Ampersands are drawn as written here; only DrawTextExW treats them as prefixes.
  TShownText shown = ShowText(TextView(Text, Count, "TextOutW"), false, true);
  if (shown.Utf8.empty()) return true;
  TGObjectPtr<PangoLayout> layout = NewLayout(DC, shown);
  ShowLayout(DC, layout.get(), X, Y);
  return true;
}

bool GetTextExtentPoint32W(HDC DC, const Char* Text, int Count, TSize* Size) {
  RequireDC(DC, "GetTextExtentPoint32W");
  if (!Size) throw Exception(u"GetTextExtentPoint32W: no size");
  TShownText shown = ShowText(TextView(Text, Count, "GetTextExtentPoint32W"), false, true);
  // Empty text is laid out too, so it measures zero wide but still one line high.
  TGObjectPtr<PangoLayout> layout = NewLayout(DC, shown);
  PangoRectangle logical = LogicalExtents(layout.get());
  *Size = {logical.width, logical.height};
  return true;
}

// Order matters here: the layout gets its width, wrapping, ellipsis and alignment first, is
// measured next, and only then is placed and drawn. DT_CALCRECT stops after measuring.
int DrawTextExW(HDC DC, const Char* Text, int Count, TRect* Rect, unsigned Format, const void* Params) {
  RequireDC(DC, "DrawTextExW");
  if (!Rect) throw Exception(u"DrawTextExW: no rectangle");
  if (Params) throw Exception(u"DrawTextExW: drawing parameters are not supported");
  const bool singleLine = (Format & DT_SINGLELINE) != 0;
  TShownText shown = ShowText(TextView(Text, Count, "DrawTextExW"), !(Format & DT_NOPREFIX), singleLine);
  if (shown.Utf8.empty()) {
    if (Format & DT_CALCRECT) *Rect = {Rect->Left, Rect->Top, Rect->Left, Rect->Top};
    return 0;
  }

  TGObjectPtr<PangoLayout> layout = NewLayout(DC, shown);
  PangoLayout* l = layout.get();
  // Clamped because Pango reads a negative width as no width at all, which would turn off wrapping
  // and ellipses.
  const Integer width = std::max(Rect->Width(), 0);
  // DT_SINGLELINE wins over DT_WORDBREAK.
  const bool wrap = (Format & DT_WORDBREAK) && !singleLine;
  PangoEllipsizeMode ellipsis = (Format & DT_END_ELLIPSIS)    ? PANGO_ELLIPSIZE_END
                                : (Format & DT_PATH_ELLIPSIS) ? PANGO_ELLIPSIZE_MIDDLE
                                                              : PANGO_ELLIPSIZE_NONE;
  // With a width Pango aligns lines itself; without one the block of
  // lines is placed below and Pango aligns the lines inside it.
  const bool fixedWidth = wrap || ellipsis != PANGO_ELLIPSIZE_NONE;
  if (fixedWidth) pango_layout_set_width(l, width * PANGO_SCALE);
  if (wrap) pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR);
  if (ellipsis != PANGO_ELLIPSIZE_NONE) {
    pango_layout_set_ellipsize(l, ellipsis);
    // Wrapped text loses the lines below the rectangle, and the last
    // line shown gets the ellipsis.
    if (wrap) pango_layout_set_height(l, std::max(Rect->Height(), 0) * PANGO_SCALE);
  }
  // Keeps any paragraph separator still in the text, such as U+2029, from starting a second line.
  pango_layout_set_single_paragraph_mode(l, singleLine);
  pango_layout_set_alignment(l, (Format & DT_CENTER)  ? PANGO_ALIGN_CENTER
                                : (Format & DT_RIGHT) ? PANGO_ALIGN_RIGHT
                                                      : PANGO_ALIGN_LEFT);
  const PangoRectangle logical = LogicalExtents(l);
  const Integer textWidth = logical.width;
  const Integer textHeight = logical.height;

  if (Format & DT_CALCRECT) {
    Rect->Right = Rect->Left + textWidth;
    Rect->Bottom = Rect->Top + textHeight;
    return textHeight;
  }

  Integer x = Rect->Left;
  // In a fixed width Pango has already shifted the lines, so moving x as well would shift them
  // twice. Otherwise, 40 wide text centred in 0..100 starts at 30, and right-aligned at 60. Text
  // wider than the rectangle overhangs on both sides when centred.
  if (!fixedWidth) {
    if (Format & DT_CENTER) {
      x = Rect->Left + (Rect->Width() - textWidth) / 2;
    } else if (Format & DT_RIGHT) {
      x = Rect->Right - textWidth;
    }
  }
  Integer y = Rect->Top;
  // Vertical alignment applies to single lines only. With Top 10, height 30 and text 16 high,
  // DT_VCENTER gives y = 17, and the function returns 17 + 16 - 10 = 23.
  if (singleLine && (Format & DT_VCENTER)) {
    y = Rect->Top + (Rect->Height() - textHeight) / 2;
  } else if (singleLine && (Format & DT_BOTTOM)) {
    y = Rect->Bottom - textHeight;
  }

  cairo_t* cr = DC->Cairo();
  // Saved here so that the clip set below ends with this call.
  cairo_save(cr);
  if (!(Format & DT_NOCLIP)) {
    cairo_new_path(cr);
    cairo_rectangle(cr, Rect->Left, Rect->Top, width, std::max(Rect->Height(), 0));
    cairo_clip(cr);
  }
  ShowLayout(DC, l, x, y);
  cairo_restore(cr);
  return singleLine && (Format & (DT_VCENTER | DT_BOTTOM)) ? y + textHeight - Rect->Top : textHeight;
}

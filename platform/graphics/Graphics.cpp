/*
 * Keeps font, brush and pen settings, reports real changes to them through FOnChange, and turns
 * them into GDI-style calls on the device context a canvas is bound to. A font finds its handle on
 * first use and forgets it when the name, height or style changes. Canvas drawing goes through
 * RequireHandle, which throws when nothing is bound and otherwise selects the font and text
 * colours afresh, so a setting changed between two calls takes effect. Measuring text also works
 * unbound, on a temporary context over MeasuringCairo.
 */
#include "graphics/Graphics.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "graphics/FontResolver.h"

namespace {

// a * b / c rounded half away from zero, in 64 bits.
Int64 MulDiv(Int64 a, Int64 b, Int64 c) {
  Int64 product = a * b;
  Int64 half = c / 2;
  // Integer division cuts toward zero, so half of c is first added away from zero. This needs a
  // positive c. For (-11, 72, 96): -792 - 48 = -840, and -840 / 96 gives -8.
  return product >= 0 ? (product + half) / c : (product - half) / c;
}

// Sets Field to Value and tells Changed when that is a change.
template <class T, class F>
void Update(T& Field, const T& Value, F Changed) {
  if (Field == Value) return;
  Field = Value;
  Changed();
}

}  // namespace

TColor ColorToRGB(TColor Color) {
  // System colours have the top bit set and so are negative; their low byte is the index to look
  // up. clNone and clDefault are positive and pass through unchanged.
  if (Color < 0) return static_cast<TColor>(GetSysColor(Color & 0xFF));
  return Color;
}

// The mask keeps the three colour bytes only, so clNone comes out as 0xFFFFFF and clDefault as 0.
COLORREF ToColorRef(TColor Color) { return static_cast<COLORREF>(ColorToRGB(Color)) & 0xFFFFFFu; }

// ---- TFont

void TFont::SetName(const String& Value) {
  if (Value.empty() || Value == FName) return;
  FName = Value;
  // Cleared before Changed, so that a handler asking for Handle gets the new font. Nothing leaks:
  // ResolveFont's cache owns the font object.
  FHandle = nullptr;
  Changed();
}

void TFont::SetHeight(Integer Value) {
  if (Value == FHeight) return;
  FHeight = Value;
  FHandle = nullptr;
  Changed();
}

// The sign flips: the default height of -11 gives 8 points, while a positive cell height gives a
// negative size.
Integer TFont::Size() const { return static_cast<Integer>(-MulDiv(FHeight, 72, PixelsPerInch)); }

void TFont::SetSize(Integer Value) {
  // Worked out in 64 bits so that the range is checked before narrowing, and a refused size leaves
  // the font untouched. 8 points give 768 / 72, rounded to 11, hence a height of -11.
  Int64 height = -MulDiv(Value, PixelsPerInch, 72);
  if (height < std::numeric_limits<Integer>::min() || height > std::numeric_limits<Integer>::max()) {
    throw Exception(u"Font size " + IntToStr(Value) + u" is out of range");
  }
  SetHeight(static_cast<Integer>(height));
}

void TFont::SetCharset(TFontCharset Value) {
  // The handle stays, here and in SetColor, because ResolveFont takes neither charset nor colour.
  Update(FCharset, Value, [this] { Changed(); });
}

void TFont::SetColor(TColor Value) {
  Update(FColor, Value, [this] { Changed(); });
}

void TFont::SetStyle(TFontStyles Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  FHandle = nullptr;
  Changed();
}

HFONT TFont::Handle() const {
  if (!FHandle) {
    FHandle = ResolveFont(FName, FHeight, FStyle.Contains(fsBold), FStyle.Contains(fsItalic),
                          FStyle.Contains(fsUnderline), FStyle.Contains(fsStrikeOut));
  }
  return FHandle;
}

void TFont::Assign(TPersistent* Source) {
  // A null Source fails the cast too and goes to the inherited Assign.
  auto* source = dynamic_cast<TFont*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  if (source == this) return;
  bool differs = FName != source->FName || FHeight != source->FHeight || FCharset != source->FCharset ||
                 FColor != source->FColor || FStyle != source->FStyle;
  if (!differs) return;
  FName = source->FName;
  FHeight = source->FHeight;
  FCharset = source->FCharset;
  FColor = source->FColor;
  FStyle = source->FStyle;
  // Valid for this font as well, since name, height and style now match. It may still be null, and
  // then Handle resolves it on demand.
  FHandle = source->FHandle;
  Changed();
}

void TFont::Changed() { FOnChange(this); }

// ---- TBrush

void TBrush::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  // Set directly rather than through SetStyle, so that one call raises one OnChange.
  if (FStyle == bsClear) FStyle = bsSolid;
  FOnChange(this);
}

void TBrush::SetStyle(TBrushStyle Value) {
  Update(FStyle, Value, [this] { FOnChange(this); });
}

void TBrush::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TBrush*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  if (FColor == source->FColor && FStyle == source->FStyle) return;
  FColor = source->FColor;
  FStyle = source->FStyle;
  FOnChange(this);
}

// ---- TPen

void TPen::SetColor(TColor Value) {
  Update(FColor, Value, [this] { FOnChange(this); });
}

void TPen::SetStyle(TPenStyle Value) {
  Update(FStyle, Value, [this] { FOnChange(this); });
}

void TPen::SetWidth(Integer Value) {
  if (Value < 0) return;
  Update(FWidth, Value, [this] { FOnChange(this); });
}

void TPen::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TPen*>(Source);
  if (!source) {
    inherited::Assign(Source);
    return;
  }
  if (FColor == source->FColor && FStyle == source->FStyle && FWidth == source->FWidth) return;
  FColor = source->FColor;
  FStyle = source->FStyle;
  FWidth = source->FWidth;
  FOnChange(this);
}

// ---- TCanvas

unsigned TextFormatFlags(TTextFormat Format) {
  static constexpr struct {
    TTextFormats Item;
    unsigned Flag;
  } kFlags[] = {
      {tfBottom, DT_BOTTOM},
      {tfCalcRect, DT_CALCRECT},
      {tfCenter, DT_CENTER},
      {tfEditControl, DT_EDITCONTROL},
      {tfEndEllipsis, DT_END_ELLIPSIS},
      {tfPathEllipsis, DT_PATH_ELLIPSIS},
      {tfExpandTabs, DT_EXPANDTABS},
      {tfExternalLeading, DT_EXTERNALLEADING},
      {tfLeft, DT_LEFT},
      {tfModifyString, DT_MODIFYSTRING},
      {tfNoClip, DT_NOCLIP},
      {tfNoPrefix, DT_NOPREFIX},
      {tfRight, DT_RIGHT},
      {tfRtlReading, DT_RTLREADING},
      {tfSingleLine, DT_SINGLELINE},
      {tfTop, DT_TOP},
      {tfVerticalCenter, DT_VCENTER},
      {tfWordBreak, DT_WORDBREAK},
  };
  // Flags add up from zero: tfCenter with tfSingleLine gives DT_CENTER | DT_SINGLELINE, and an
  // empty format gives 0.
  unsigned flags = 0;
  for (const auto& f : kFlags) {
    if (Format.Contains(f.Item)) flags |= f.Flag;
  }
  return flags;
}

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FBrush(std::make_unique<TBrush>()), FPen(std::make_unique<TPen>()) {}

TCanvas::~TCanvas() = default;

HDC TCanvas::Handle() const {
  // Selected again on each call, because changes to the font or brush are not pushed to the
  // context when they happen.
  if (FHandle) SelectText(FHandle);
  return FHandle;
}

// Only stores the pointer; the caller keeps ownership, and the text state is selected later, by
// Handle.
void TCanvas::SetHandle(HDC Value) { FHandle = Value; }

void TCanvas::Lock() { ++FLockCount; }

void TCanvas::Unlock() {
  // Checked before the decrement, so the count never drops below zero.
  if (FLockCount == 0) throw Exception(u"Canvas unlocked more often than locked");
  --FLockCount;
}

bool TCanvas::TryLock() {
  if (FLockCount != 0) return false;
  Lock();
  return true;
}

HDC TCanvas::RequireHandle() const {
  if (!FHandle) throw Exception(u"Canvas does not allow drawing");
  return Handle();
}

// The text state GDI code expects a canvas handle to carry: the font, its
// colour, and the brush as the text's background.
void TCanvas::SelectText(HDC DC) const {
  ::SelectObject(DC, FFont->Handle());
  ::SetTextColor(DC, ToColorRef(FFont->Color()));
  ::SetBkColor(DC, ToColorRef(FBrush->Color()));
  ::SetBkMode(DC, FBrush->Style() == bsClear ? TRANSPARENT : OPAQUE);
}

void TCanvas::Changed() { FOnChange(this); }

void TCanvas::FillRect(const TRect& Rect) {
  // Comes before RequireHandle, so a clear brush returns quietly even on an unbound canvas.
  if (FBrush->Style() == bsClear) return;
  // System colours are looked up here, at drawing time. The brush lives on the stack for this one
  // call.
  TGdiBrush brush(ToColorRef(FBrush->Color()));
  ::FillRect(RequireHandle(), &Rect, &brush);
  Changed();
}

void TCanvas::FrameRect(const TRect& Rect) {
  if (FBrush->Style() == bsClear) return;
  TGdiBrush brush(ToColorRef(FBrush->Color()));
  ::FrameRect(RequireHandle(), &Rect, &brush);
  Changed();
}

void TCanvas::Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2) {
  // Asked for first, so an unbound canvas throws even if pen and brush are both clear.
  HDC dc = RequireHandle();
  // Corners may come in any order; the bands below need Left <= Right and Top <= Bottom.
  TRect r{std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
  TRect inside = r;
  if (FPen->Style() == psClear) {
    inside.Right -= 1;
    inside.Bottom -= 1;
  } else if (!r.IsEmpty()) {
    // Bands of the pen's width along the four edges, inside the rectangle.
    Integer w = std::clamp(FPen->Width(), 1, std::max(r.Width(), r.Height()));
    // The clamp above makes width 0 draw as 1, and its upper bound is at least 1 because r is not
    // empty. For a 10 x 6 rectangle at (0, 0) and width 1, inside becomes (1, 1, 9, 5).
    inside = {r.Left + w, r.Top + w, r.Right - w, r.Bottom - w};
    TGdiBrush pen(ToColorRef(FPen->Color()));
    // The min and max keep thick bands from overlapping or leaving the rectangle. With width 4 on
    // 10 x 6, the top band covers rows 0 to 3, the bottom one rows 4 and 5, and the side bands
    // have no height left.
    const TRect bands[] = {
        {r.Left, r.Top, r.Right, std::min(r.Top + w, r.Bottom)},
        {r.Left, std::max(r.Bottom - w, r.Top + w), r.Right, r.Bottom},
        {r.Left, r.Top + w, std::min(r.Left + w, r.Right), r.Bottom - w},
        {std::max(r.Right - w, r.Left + w), r.Top + w, r.Right, r.Bottom - w},
    };
    for (const TRect& band : bands) {
      if (!band.IsEmpty()) ::FillRect(dc, &band, &pen);
    }
  }
  if (FBrush->Style() != bsClear && !inside.IsEmpty()) {
    TGdiBrush brush(ToColorRef(FBrush->Color()));
    ::FillRect(dc, &inside, &brush);
  }
  Changed();
}

void TCanvas::Draw(Integer X, Integer Y, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  // Called for its check and the text selection; the graphic draws through this canvas, so the
  // result is not needed.
  RequireHandle();
  Graphic->Draw(this, Bounds(X, Y, Graphic->Width(), Graphic->Height()));
  Changed();
}

void TCanvas::StretchDraw(const TRect& Rect, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  RequireHandle();
  Graphic->Draw(this, Rect);
  Changed();
}

TSize TCanvas::TextExtent(const String& Text) const {
  TSize size;
  if (FHandle) {
    ::GetTextExtentPoint32W(Handle(), Text.data(), static_cast<int>(Text.size()), &size);
  } else {
    // The empty clip does no harm, as nothing is painted. Its destructor restores the state of the
    // shared measuring context.
    TDeviceContext measuring(MeasuringCairo(), {}, {});
    // A new context starts with the default font, so without this the text would be measured in
    // the wrong one.
    SelectText(&measuring);
    ::GetTextExtentPoint32W(&measuring, Text.data(), static_cast<int>(Text.size()), &size);
  }
  return size;
}

void TCanvas::TextOut(Integer X, Integer Y, const String& Text) {
  ::TextOutW(RequireHandle(), X, Y, Text.data(), static_cast<int>(Text.size()));
  Changed();
}

void TCanvas::TextRect(TRect& Rect, String& Text, TTextFormat Format) {
  unsigned flags = TextFormatFlags(Format);
  int length = static_cast<int>(Text.size());
  // Only pure measuring may do without a bound context; any other format reaches RequireHandle
  // below and throws.
  if (Format.Contains(tfCalcRect) && !FHandle) {
    TDeviceContext measuring(MeasuringCairo(), {}, {});
    SelectText(&measuring);
    ::DrawTextExW(&measuring, Text.data(), length, &Rect, flags, nullptr);
    return;
  }
  ::DrawTextExW(RequireHandle(), Text.data(), length, &Rect, flags, nullptr);
  // Measuring paints nothing, so it raises no OnChange.
  if (!Format.Contains(tfCalcRect)) Changed();
}

// ---- TControlCanvas

void TControlCanvas::SetControl(TControl* Value) {
  if (Value == FControl) return;
  // Unbinds before the switch, so the new control cannot paint on the old one's context. Setting
  // the same control again keeps the binding.
  SetHandle(nullptr);
  FControl = Value;
}

// ---- Registration

void RegisterGraphicsClasses() {
  // The last argument of each property equals the field's initial value in Graphics.h; change the
  // two together. Size is not registered, being derived from Height.
  RegisterClass<TFont>()
      .Property("Charset", &TFont::Charset, &TFont::SetCharset, DEFAULT_CHARSET)
      .Property("Color", &TFont::Color, &TFont::SetColor, clWindowText)
      .Property("Height", &TFont::Height, &TFont::SetHeight, -11)
      .Property("Name", &TFont::Name, &TFont::SetName, u"Tahoma")
      .Property("Style", &TFont::Style, &TFont::SetStyle, TFontStyles{});
  RegisterClass<TBrush>()
      .Property("Color", &TBrush::Color, &TBrush::SetColor, clWhite)
      .Property("Style", &TBrush::Style, &TBrush::SetStyle, bsSolid);
  RegisterClass<TPen>()
      .Property("Color", &TPen::Color, &TPen::SetColor, clBlack)
      .Property("Style", &TPen::Style, &TPen::SetStyle, psSolid)
      .Property("Width", &TPen::Width, &TPen::SetWidth, 1);
  RegisterPictureClass();
}

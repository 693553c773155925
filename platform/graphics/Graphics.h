// Colours, fonts, brushes, pens and the canvas that draws with them on a
// device context. Pictures (TGraphic, TBitmap, TPicture) are declared in
// Picture.h, which this unit brings along.
#pragma once

#include <cstdint>
#include <memory>

#include "core/Classes.h"
#include "core/TypInfo.h"
#include "graphics/DeviceContext.h"
#include "graphics/WinGdi.h"

class TControl;
class TGraphic;

// A colour: 0x00BBGGRR, or a system colour (0xFF0000nn with nn the
// system colour index), or one of the two special values.
enum TColor : std::int32_t {
  clScrollBar = static_cast<std::int32_t>(0xFF000000u),
  clBackground = static_cast<std::int32_t>(0xFF000001u),
  clActiveCaption = static_cast<std::int32_t>(0xFF000002u),
  clInactiveCaption = static_cast<std::int32_t>(0xFF000003u),
  clMenu = static_cast<std::int32_t>(0xFF000004u),
  clWindow = static_cast<std::int32_t>(0xFF000005u),
  clWindowFrame = static_cast<std::int32_t>(0xFF000006u),
  clMenuText = static_cast<std::int32_t>(0xFF000007u),
  clWindowText = static_cast<std::int32_t>(0xFF000008u),
  clCaptionText = static_cast<std::int32_t>(0xFF000009u),
  clActiveBorder = static_cast<std::int32_t>(0xFF00000Au),
  clInactiveBorder = static_cast<std::int32_t>(0xFF00000Bu),
  clAppWorkSpace = static_cast<std::int32_t>(0xFF00000Cu),
  clHighlight = static_cast<std::int32_t>(0xFF00000Du),
  clHighlightText = static_cast<std::int32_t>(0xFF00000Eu),
  clBtnFace = static_cast<std::int32_t>(0xFF00000Fu),
  clBtnShadow = static_cast<std::int32_t>(0xFF000010u),
  clGrayText = static_cast<std::int32_t>(0xFF000011u),
  clBtnText = static_cast<std::int32_t>(0xFF000012u),
  clInactiveCaptionText = static_cast<std::int32_t>(0xFF000013u),
  clBtnHighlight = static_cast<std::int32_t>(0xFF000014u),
  cl3DDkShadow = static_cast<std::int32_t>(0xFF000015u),
  cl3DLight = static_cast<std::int32_t>(0xFF000016u),
  clInfoText = static_cast<std::int32_t>(0xFF000017u),
  clInfoBk = static_cast<std::int32_t>(0xFF000018u),
  clHotLight = static_cast<std::int32_t>(0xFF00001Au),
  clGradientActiveCaption = static_cast<std::int32_t>(0xFF00001Bu),
  clGradientInactiveCaption = static_cast<std::int32_t>(0xFF00001Cu),
  clMenuHighlight = static_cast<std::int32_t>(0xFF00001Du),
  clMenuBar = static_cast<std::int32_t>(0xFF00001Eu),

  clBlack = 0x000000,
  clMaroon = 0x000080,
  clGreen = 0x008000,
  clOlive = 0x008080,
  clNavy = 0x800000,
  clPurple = 0x800080,
  clTeal = 0x808000,
  clGray = 0x808080,
  clSilver = 0xC0C0C0,
  clRed = 0x0000FF,
  clLime = 0x00FF00,
  clYellow = 0x00FFFF,
  clBlue = 0xFF0000,
  clFuchsia = 0xFF00FF,
  clAqua = 0xFFFF00,
  clWhite = 0xFFFFFF,
  clMoneyGreen = 0xC0DCC0,
  clSkyBlue = 0xF0CAA6,
  clCream = 0xF0FBFF,
  clMedGray = 0xA4A0A0,

  clNone = 0x1FFFFFFF,
  clDefault = 0x20000000,
};

IDENT_MAP(TColor, {"clBlack", clBlack}, {"clMaroon", clMaroon}, {"clGreen", clGreen}, {"clOlive", clOlive},
          {"clNavy", clNavy}, {"clPurple", clPurple}, {"clTeal", clTeal}, {"clGray", clGray},
          {"clSilver", clSilver}, {"clRed", clRed}, {"clLime", clLime}, {"clYellow", clYellow},
          {"clBlue", clBlue}, {"clFuchsia", clFuchsia}, {"clAqua", clAqua}, {"clWhite", clWhite},
          {"clMoneyGreen", clMoneyGreen}, {"clSkyBlue", clSkyBlue}, {"clCream", clCream},
          {"clMedGray", clMedGray}, {"clNone", clNone}, {"clDefault", clDefault},
          {"clScrollBar", clScrollBar}, {"clBackground", clBackground}, {"clActiveCaption", clActiveCaption},
          {"clInactiveCaption", clInactiveCaption}, {"clMenu", clMenu}, {"clWindow", clWindow},
          {"clWindowFrame", clWindowFrame}, {"clMenuText", clMenuText}, {"clWindowText", clWindowText},
          {"clCaptionText", clCaptionText}, {"clActiveBorder", clActiveBorder},
          {"clInactiveBorder", clInactiveBorder}, {"clAppWorkSpace", clAppWorkSpace},
          {"clHighlight", clHighlight}, {"clHighlightText", clHighlightText}, {"clBtnFace", clBtnFace},
          {"clBtnShadow", clBtnShadow}, {"clGrayText", clGrayText}, {"clBtnText", clBtnText},
          {"clInactiveCaptionText", clInactiveCaptionText}, {"clBtnHighlight", clBtnHighlight},
          {"cl3DDkShadow", cl3DDkShadow}, {"cl3DLight", cl3DLight}, {"clInfoText", clInfoText},
          {"clInfoBk", clInfoBk}, {"clHotLight", clHotLight},
          {"clGradientActiveCaption", clGradientActiveCaption},
          {"clGradientInactiveCaption", clGradientInactiveCaption}, {"clMenuHighlight", clMenuHighlight},
          {"clMenuBar", clMenuBar});

// A system colour's current value; any other colour as it is.
TColor ColorToRGB(TColor Color);
// The same as the device context's colours take it.
COLORREF ToColorRef(TColor Color);

enum TFontCharset : Byte {
  ANSI_CHARSET = 0,
  DEFAULT_CHARSET = 1,
  SYMBOL_CHARSET = 2,
  SHIFTJIS_CHARSET = 128,
  HANGEUL_CHARSET = 129,
  GB2312_CHARSET = 134,
  CHINESEBIG5_CHARSET = 136,
  OEM_CHARSET = 255,
};
IDENT_MAP(TFontCharset, {"ANSI_CHARSET", ANSI_CHARSET}, {"DEFAULT_CHARSET", DEFAULT_CHARSET},
          {"SYMBOL_CHARSET", SYMBOL_CHARSET}, {"SHIFTJIS_CHARSET", SHIFTJIS_CHARSET},
          {"HANGEUL_CHARSET", HANGEUL_CHARSET}, {"GB2312_CHARSET", GB2312_CHARSET},
          {"CHINESEBIG5_CHARSET", CHINESEBIG5_CHARSET}, {"OEM_CHARSET", OEM_CHARSET});

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = Set<TFontStyle>;
ENUM_NAMES(TFontStyle, "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut");

enum TBrushStyle { bsSolid, bsClear };
ENUM_NAMES(TBrushStyle, "bsSolid", "bsClear");

enum TPenStyle { psSolid, psClear };
ENUM_NAMES(TPenStyle, "psSolid", "psClear");

class TFont : public TPersistent {
  DECLARE_CLASS(TFont, TPersistent)
 public:
  static constexpr Integer PixelsPerInch = 96;

  // Face name as form resources store it ("Tahoma", "宋体"); an empty
  // name is ignored.
  const String& Name() const { return FName; }
  void SetName(const String& Value);
  // < 0: the character height in pixels; > 0: the cell height.
  Integer Height() const { return FHeight; }
  void SetHeight(Integer Value);
  // Points: -Height * 72 / PixelsPerInch, rounded.
  Integer Size() const;
  void SetSize(Integer Value);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles Value);

  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

  // The shared font object of the current face, height and style.
  HFONT Handle() const;

  // Takes every attribute of a TFont, with one OnChange if any differed.
  void Assign(TPersistent* Source) override;

 private:
  void Changed();

  String FName = u"Tahoma";
  Integer FHeight = -11;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TColor FColor = clWindowText;
  TFontStyles FStyle;
  TNotifyEvent FOnChange;
  mutable HFONT FHandle = nullptr;
};

class TBrush : public TPersistent {
  DECLARE_CLASS(TBrush, TPersistent)
 public:
  TColor Color() const { return FColor; }
  // Setting a colour makes a clear brush solid again.
  void SetColor(TColor Value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle Value);

  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }
  void Assign(TPersistent* Source) override;

 private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
  TNotifyEvent FOnChange;
};

class TPen : public TPersistent {
  DECLARE_CLASS(TPen, TPersistent)
 public:
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle Value);
  // In pixels; 0 draws as 1, a negative width is ignored.
  Integer Width() const { return FWidth; }
  void SetWidth(Integer Value);

  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }
  void Assign(TPersistent* Source) override;

 private:
  TColor FColor = clBlack;
  TPenStyle FStyle = psSolid;
  Integer FWidth = 1;
  TNotifyEvent FOnChange;
};

enum TTextFormats {
  tfBottom,
  tfCalcRect,
  tfCenter,
  tfEditControl,
  tfEndEllipsis,
  tfPathEllipsis,
  tfExpandTabs,
  tfExternalLeading,
  tfLeft,
  tfModifyString,
  tfNoClip,
  tfNoPrefix,
  tfRight,
  tfRtlReading,
  tfSingleLine,
  tfTop,
  tfVerticalCenter,
  tfWordBreak,
};
using TTextFormat = Set<TTextFormats>;

// The DT_* flags (WinGdi.h) that a text format stands for.
unsigned TextFormatFlags(TTextFormat Format);

// Draws on the device context it is bound to. Every drawing call needs
// one and throws otherwise; measuring text works without.
class TCanvas : public TPersistent {
  DECLARE_CLASS(TCanvas, TPersistent)
 public:
  TCanvas();
  ~TCanvas() override;

  // The bound device context with the canvas's font and text colours
  // selected into it, ready for the WinGdi functions; nullptr when none.
  HDC Handle() const;
  // Binds a device context, which must outlive the binding.
  void SetHandle(HDC Value);
  bool HandleAllocated() const { return FHandle != nullptr; }

  // A nesting counter (the program paints from one thread).
  void Lock();
  void Unlock();
  // Locks only when not locked yet.
  bool TryLock();
  Integer LockCount() const { return FLockCount; }

  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TBrush* Brush() const { return FBrush.get(); }
  void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
  TPen* Pen() const { return FPen.get(); }
  void SetPen(TPen* Value) { FPen->Assign(Value); }

  // With the brush; nothing for a clear brush.
  void FillRect(const TRect& Rect);
  // A one-pixel frame in the brush colour; nothing for a clear brush.
  void FrameRect(const TRect& Rect);
  // The pen's outline on the outermost pixels of [X1, X2) x [Y1, Y2),
  // filled inside with the brush unless it is clear. Without a pen the
  // fill stops one pixel short at the right and bottom, as GDI's does.
  void Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2);
  void Rectangle(const TRect& Rect) { Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom); }
  // At natural size; nothing for no or an empty graphic.
  void Draw(Integer X, Integer Y, TGraphic* Graphic);
  // Scaled to fill Rect exactly.
  void StretchDraw(const TRect& Rect, TGraphic* Graphic);

  // Width and line height in whole pixels; "&" counts as a character.
  TSize TextExtent(const String& Text) const;
  Integer TextWidth(const String& Text) const { return TextExtent(Text).cx; }
  Integer TextHeight(const String& Text) const { return TextExtent(Text).cy; }
  // Text with its cell's top-left at (X, Y), on the brush unless clear.
  void TextOut(Integer X, Integer Y, const String& Text);
  // DrawTextExW with the format's flags; with tfCalcRect it only measures
  // (also without a device context) and updates Rect.
  void TextRect(TRect& Rect, String& Text, TTextFormat Format);

  // After every drawing call.
  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

 private:
  HDC RequireHandle() const;
  void SelectText(HDC DC) const;
  void Changed();

  HDC FHandle = nullptr;
  Integer FLockCount = 0;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TBrush> FBrush;
  std::unique_ptr<TPen> FPen;
  TNotifyEvent FOnChange;
};

// One paint on a canvas: locked and bound to DC from construction until
// the scope ends, however it ends (a paint may throw).
class TCanvasPaintScope {
 public:
  TCanvasPaintScope(TCanvas& Canvas, HDC DC) : FCanvas(Canvas) {
    FCanvas.Lock();
    FCanvas.SetHandle(DC);
  }
  ~TCanvasPaintScope() {
    FCanvas.SetHandle(nullptr);
    FCanvas.Unlock();
  }
  TCanvasPaintScope(const TCanvasPaintScope&) = delete;
  TCanvasPaintScope& operator=(const TCanvasPaintScope&) = delete;

 private:
  TCanvas& FCanvas;
};

// The canvas a control paints with; whoever paints binds its handle.
class TControlCanvas : public TCanvas {
  DECLARE_CLASS(TControlCanvas, TCanvas)
 public:
  TControl* Control() const { return FControl; }
  // A new control unbinds the device context of the old one.
  void SetControl(TControl* Value);

 private:
  TControl* FControl = nullptr;
};

// Registers TFont, TBrush, TPen and TPicture for form resources;
// TPersistent must be registered already.
void RegisterGraphicsClasses();

#include "graphics/Picture.h"

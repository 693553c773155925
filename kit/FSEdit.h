// The kit's edit box: a tip in place of an empty text, a flat one-pixel
// frame that changes colour under the pointer, and a digits-only mode.
#pragma once

#include <memory>

#include "controls/StdCtrls.h"
#include "graphics/Graphics.h"

// The tip is real text of the edit control, swapped in and out: while it
// shows, the control text is the tip, the live font (the control's own
// Font) is a copy of TipFont and no password character masks it, yet Text
// reads empty. Otherwise the live font is a copy of Font.
class TFsCustomEdit : public TCustomEdit {
  DECLARE_CLASS(TFsCustomEdit, TCustomEdit)
 public:
  explicit TFsCustomEdit(TComponent* AOwner);
  ~TFsCustomEdit() override;
  void Dispatch(TMessage& Message) override;
  // Shows the tip when the control text is empty, else hides it.
  void Loaded() override;

  // Empty while the tip shows.
  String GetText() const override;
  // An empty value with ShowTip shows the tip; any other hides it and
  // then becomes the control text.
  void SetText(const String& Value) override;
  // While the tip shows, the character put aside for the typed text: an
  // assignment then waits there until the tip goes.
  Char PasswordChar() const override;
  void SetPasswordChar(Char Value) override;

  TFont* TipFont() const { return FTipFont.get(); }
  void SetTipFont(TFont* Value) { FTipFont->Assign(Value); }
  // The font of the typed text, in place of the control's own.
  TFont* Font() const { return FTextFont.get(); }
  void SetFont(TFont* Value) { FTextFont->Assign(Value); }
  bool ShowTip() const { return FShowTip; }
  void SetShowTip(bool Value);
  const String& Tip() const { return FTip; }
  void SetTip(const String& Value);
  TColor BorderColor() const { return FBorderColor; }
  void SetBorderColor(TColor Value);
  TColor BorderColorHover() const { return FBorderColorHover; }
  void SetBorderColorHover(TColor Value);
  // ES_NUMBER in the window style, also on a window that exists already.
  bool NumberOnly() const { return FNumberOnly; }
  void SetNumberOnly(bool Value);
  // Showing replaces whatever the control holds by the tip (ShowTip
  // must be on); hiding leaves the control empty.
  bool ShowingTip() const { return FShowingTip; }
  void SetShowingTip(bool Value);
  // Form resources record Text only while the tip is hidden.
  bool IsTextStored() const { return !FShowingTip; }
  // Named by the tip, which says what goes in.
  bool DescribeAccessible(TAccessibleNode& Node) const override;

 protected:
  void CreateParams(TCreateParams& Params) override;
  // The tip is not read as text.
  bool AccessibleTextIsEdited() const override { return !FShowingTip; }
  // The tip goes after OnEnter and comes back (on an empty box) after
  // OnExit.
  void DoEnter() override;
  void DoExit() override;

  bool FMouseIn = false;

 private:
  TFont* LiveFont() const { return TCustomEdit::Font(); }
  bool ControlTextEmpty() const { return TCustomEdit::GetText().empty(); }
  void TipFontChanged(TObject* Sender);
  void TextFontChanged(TObject* Sender);

  void CMMouseEnter(TMessage& Message);
  void CMMouseLeave(TMessage& Message);
  void CMParentFontChanged(TMessage& Message);
  void WMPaste(TMessage& Message);
  void WMNCCalcSize(TWMNCCalcSize& Message);
  void WMNCPaint(TMessage& Message);

  TColor FBorderColorHover = static_cast<TColor>(0x00FFE47B);
  TColor FBorderColor = static_cast<TColor>(0x00D1A04E);
  Integer FBorderWidth = 1;
  bool FNumberOnly = false;
  String FTip;
  std::unique_ptr<TFont> FTipFont;
  std::unique_ptr<TFont> FTextFont;
  bool FShowingTip = false;
  bool FShowTip = false;
  Char FOriginPasswordChar = 0;
};

class TFsEdit : public TFsCustomEdit {
  DECLARE_CLASS(TFsEdit, TFsCustomEdit)
 public:
  using TFsCustomEdit::TFsCustomEdit;
};

// Registers TFsCustomEdit and TFsEdit; the platform's classes must be
// registered already. Calling it again changes nothing.
void RegisterFsEditClasses();

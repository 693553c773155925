/*
 * Puts a hint text into an empty edit box and takes it out again, and paints the box's own thin
 * frame. Everything meets in SetShowingTip: focus, pointer, paste, loading and the property
 * setters call it to swap text, password character and live font together. Code that needs what
 * the window really holds goes through the inherited accessors, because the overridden ones hide
 * the tip. Text changes can run handlers that free the box, so methods with more to do afterwards
 * hold a TComponentTracker and ask it before touching a member.
 */
#include "kit/FSEdit.h"

#include "controls/WinApi.h"
#include "core/TypInfo.h"

TFsCustomEdit::TFsCustomEdit(TComponent* AOwner)
    : TCustomEdit(AOwner), FTipFont(std::make_unique<TFont>()), FTextFont(std::make_unique<TFont>()) {
  FTipFont->SetColor(clGrayText);
  FTipFont->SetOnChange(Event<&TFsCustomEdit::TipFontChanged>(this));
  FTextFont->SetOnChange(Event<&TFsCustomEdit::TextFontChanged>(this));
  LiveFont()->Assign(FTextFont.get());
  // The live font is always a copy of one of the box's own fonts; a
  // parent's font reaches it through Font (see CMParentFontChanged).
  SetParentFont(false);
}

TFsCustomEdit::~TFsCustomEdit() = default;

void TFsCustomEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_MOUSEENTER:
      CMMouseEnter(Message);
      break;
    case CM_MOUSELEAVE:
      CMMouseLeave(Message);
      break;
    case CM_PARENTFONTCHANGED:
      CMParentFontChanged(Message);
      break;
    case WM_NCCALCSIZE: {
      TWMNCCalcSize m(Message);
      WMNCCalcSize(m);
      break;
    }
    case WM_NCPAINT:
      WMNCPaint(Message);
      break;
    case WM_PASTE:
      WMPaste(Message);
      break;
    default:
      inherited::Dispatch(Message);
  }
}

void TFsCustomEdit::Loaded() {
  inherited::Loaded();
  // Read through the override: if the tip already shows, this gives the character put aside and
  // not the 0 the control then holds.
  FOriginPasswordChar = PasswordChar();
  SetShowingTip(ControlTextEmpty());
}

String TFsCustomEdit::GetText() const { return FShowingTip ? String() : inherited::GetText(); }

void TFsCustomEdit::SetText(const String& Value) {
  TComponentTracker alive(this);
  SetShowingTip(FShowTip && Value.empty());
  // Alive must be asked first, since FShowingTip is itself a member. Setting "abc" over a tip
  // first empties the control, then writes "abc"; an empty value that brought up the tip stops
  // here, or it would wipe the tip.
  if (alive.Alive() && !FShowingTip) inherited::SetText(Value);
}

Char TFsCustomEdit::PasswordChar() const {
  return FShowingTip ? FOriginPasswordChar : inherited::PasswordChar();
}

void TFsCustomEdit::SetPasswordChar(Char Value) {
  if (FShowingTip) {
    FOriginPasswordChar = Value;
  } else {
    inherited::SetPasswordChar(Value);
  }
}

void TFsCustomEdit::SetShowingTip(bool Value) {
  if (Value == FShowingTip || (Value && !FShowTip)) return;
  // The text changes before the font: OnChange may free the box.
  TComponentTracker alive(this);
  // Flipped before the text, so that a handler run by the change already reads Text as empty while
  // the tip goes in, and a nested call with the same value returns at once.
  FShowingTip = Value;
  if (Value) {
    // Saved before the 0 below overwrites it. The inherited calls are needed here: with the flag
    // already set, the overrides would only touch the saved copy.
    FOriginPasswordChar = inherited::PasswordChar();
    inherited::SetPasswordChar(0);
    inherited::SetText(FTip);
    if (alive.Alive()) LiveFont()->Assign(FTipFont.get());
  } else {
    inherited::SetPasswordChar(FOriginPasswordChar);
    inherited::SetText(String());
    if (alive.Alive()) LiveFont()->Assign(FTextFont.get());
  }
}

void TFsCustomEdit::SetShowTip(bool Value) {
  if (Value == FShowTip) return;
  FShowTip = Value;
  // Loaded settles the tip once every property is in.
  if (ComponentState().Contains(csLoading)) return;
  if (!Value) {
    SetShowingTip(false);
  } else if (ControlTextEmpty()) {
    SetShowingTip(true);
  }
}

void TFsCustomEdit::SetTip(const String& Value) {
  FTip = Value;
  // The inherited setter swaps the wording in place; the box's own SetText would hide the tip and
  // store it as typed text.
  if (FShowingTip) inherited::SetText(FTip);
}

void TFsCustomEdit::SetBorderColor(TColor Value) {
  if (Value == FBorderColor) return;
  FBorderColor = Value;
  // The frame is part of the window: repaint all of it, not the client only.
  InvalidateFrame();
}

void TFsCustomEdit::SetBorderColorHover(TColor Value) {
  if (Value == FBorderColorHover) return;
  FBorderColorHover = Value;
  InvalidateFrame();
}

void TFsCustomEdit::SetNumberOnly(bool Value) {
  FNumberOnly = Value;
  // With no window yet the flag alone is kept, and CreateParams turns it into the style when the
  // window is made.
  if (!HandleAllocated()) return;
  Cardinal style = static_cast<Cardinal>(GetWindowLongW(Handle(), GWL_STYLE));
  style = Value ? style | ES_NUMBER : style & ~ES_NUMBER;
  SetWindowLongW(Handle(), GWL_STYLE, static_cast<Integer>(style));
}

void TFsCustomEdit::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  if (FNumberOnly) {
    Params.Style |= ES_NUMBER;
  } else {
    Params.Style &= ~ES_NUMBER;
  }
}

void TFsCustomEdit::DoEnter() {
  TComponentTracker alive(this);
  inherited::DoEnter();
  if (alive.Alive()) SetShowingTip(false);
}

void TFsCustomEdit::DoExit() {
  TComponentTracker alive(this);
  inherited::DoExit();
  if (alive.Alive() && ControlTextEmpty()) SetShowingTip(true);
}

void TFsCustomEdit::TipFontChanged(TObject*) {
  // While typed text shows, the change just stays in FTipFont; the next SetShowingTip(true) copies
  // it. TextFontChanged mirrors this.
  if (FShowingTip) LiveFont()->Assign(FTipFont.get());
}

void TFsCustomEdit::TextFontChanged(TObject*) {
  if (!FShowingTip) LiveFont()->Assign(FTextFont.get());
}

void TFsCustomEdit::CMMouseEnter(TMessage& Message) {
  FMouseIn = true;
  // Done ahead of the tip change, after which the box may be gone.
  InvalidateFrame();
  TComponentTracker alive(this);
  SetShowingTip(false);
  if (alive.Alive()) inherited::Dispatch(Message);
}

void TFsCustomEdit::CMMouseLeave(TMessage& Message) {
  FMouseIn = false;
  InvalidateFrame();
  TComponentTracker alive(this);
  if (ControlTextEmpty()) SetShowingTip(true);
  if (alive.Alive()) inherited::Dispatch(Message);
}

void TFsCustomEdit::WMPaste(TMessage& Message) {
  // Pasted text goes into an empty box, never into the tip: text held
  // while the tip shows counts as tip and would be lost with it.
  TComponentTracker alive(this);
  SetShowingTip(false);
  if (alive.Alive()) inherited::Dispatch(Message);
}

void TFsCustomEdit::CMParentFontChanged(TMessage&) {
  if (!ParentFont() || !Parent()) return;
  // The assignment fires TextFontChanged, which updates the live font unless the tip shows; in
  // that case the new font arrives when the tip goes.
  FTextFont->Assign(Parent()->Font());
  // Copying into the live font cleared ParentFont: the box still follows.
  SetParentFont(true);
}

void TFsCustomEdit::WMNCCalcSize(TWMNCCalcSize& Message) {
  // Without a border the box is all client, like the platform's edit.
  if (BorderStyle() == bsNone) {
    inherited::Dispatch(Message.Msg);
    return;
  }
  TRect& r = Message.FirstRect();
  // With a width of 1, a window rectangle of 0, 0, 300, 26 becomes a client area of 1, 1, 299, 25,
  // leaving a ring for WMNCPaint to fill.
  r = Rect(r.Left + FBorderWidth, r.Top + FBorderWidth, r.Right - FBorderWidth, r.Bottom - FBorderWidth);
  Message.Result = 0;
}

void TFsCustomEdit::WMNCPaint(TMessage& Message) {
  Message.Result = 0;
  if (BorderStyle() == bsNone) return;
  HWND wnd = Handle();
  HDC dc = GetWindowDC(wnd);
  if (!dc) return;
  struct TRelease {
    HWND Wnd;
    HDC DC;
    ~TRelease() { ReleaseDC(Wnd, DC); }
  } release{wnd, dc};
  COLORREF color = static_cast<COLORREF>(ColorToRGB(FMouseIn ? FBorderColorHover : FBorderColor));
  std::unique_ptr<TGdiBrush, bool (*)(HGDIOBJ)> brush(CreateSolidBrush(color), &DeleteObject);
  TRect r = Rect(0, 0, Width(), Height());
  // FrameRect draws a line one unit thick, which matches FBorderWidth at 1; a wider border would
  // need more than this call to fill it. The rectangle starts at 0, 0 because a window DC counts
  // from the window's corner, not the client's.
  FrameRect(dc, &r, brush.get());
}

void RegisterFsEditClasses() {
  RegisterClass<TFsCustomEdit>();
  auto edit = RegisterClass<TFsEdit>();
  // Font here is the typed text's font, not the live one, so loading a form cannot overwrite the
  // tip's look.
  edit.Object("TipFont", &TFsEdit::TipFont)
      .Object("Font", &TFsEdit::Font)
      .Property("ShowTip", &TFsEdit::ShowTip, &TFsEdit::SetShowTip)
      .Property("Tip", &TFsEdit::Tip, &TFsEdit::SetTip)
      .Property("BorderColor", &TFsEdit::BorderColor, &TFsEdit::SetBorderColor)
      .Property("BorderColorHover", &TFsEdit::BorderColorHover, &TFsEdit::SetBorderColorHover)
      .Property("NumberOnly", &TFsEdit::NumberOnly, &TFsEdit::SetNumberOnly);
  PublishEditProperties(edit, [](TClassBuilder<TFsEdit>& B) {
    B.StoredProperty<String, TFsCustomEdit>("Text", &TFsCustomEdit::Text, &TFsCustomEdit::SetTextProp,
                                            &TFsCustomEdit::IsTextStored);
  });
}

bool TFsCustomEdit::DescribeAccessible(TAccessibleNode& Node) const {
  inherited::DescribeAccessible(Node);
  // Set after the inherited description so that the tip wins over a name given there; an empty tip
  // leaves that name alone.
  if (!FTip.empty()) Node.Name = FTip;
  return true;
}

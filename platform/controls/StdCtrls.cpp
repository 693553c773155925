/*
 * Draws a text label and keeps its bounds fitted to the text. What changes the text's size
 * (caption, font, wrapping, the accelerator setting) goes through AdjustBounds, which has
 * CanAutoSize measure and then sets the bounds; alignment, layout and transparency only repaint.
 * CanAutoSize and Paint each build their own text format, so wrapping and prefix handling must
 * stay the same in both, or the text drawn no longer fits the size measured.
 */
#include "controls/StdCtrls.h"

#include "core/TypInfo.h"


TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  SetBounds(0, 0, 65, 17);
  SetAutoSize(true);
  // Goes with FTransparent being false at first; SetTransparent keeps the two in step from then
  // on.
  FControlStyle.Include(csOpaque);
}

void TLabel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      AdjustBounds();
      Invalidate();
      break;
    default:
      inherited::Dispatch(Message);
  }
}

void TLabel::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  if (Value) {
    FControlStyle.Exclude(csOpaque);
  } else {
    FControlStyle.Include(csOpaque);
  }
  Invalidate();
}

void TLabel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  Invalidate();
}

void TLabel::SetLayout(TTextLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TLabel::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  AdjustBounds();
  Invalidate();
}

void TLabel::SetShowAccelChar(bool Value) {
  if (FShowAccelChar == Value) return;
  FShowAccelChar = Value;
  AdjustBounds();
  Invalidate();
}

void TLabel::Loaded() {
  // AdjustBounds does nothing while csLoading is set, so the sizing put off during loading is made
  // up here, after the inherited call.
  inherited::Loaded();
  AdjustBounds();
}

bool TLabel::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
  TCanvas* c = Canvas();
  c->SetFont(Font());
  // With wrapping the present width is the limit and the text grows downwards; without it the
  // measuring starts from an empty rectangle. TextRect writes the result back into r.
  TRect r = Rect(0, 0, FWordWrap ? Width() : 0, 0);
  // An empty caption is measured as a space, so the label keeps the height of a line.
  String text = Caption().empty() ? String(u" ") : Caption();
  TTextFormat format{tfCalcRect, tfExpandTabs};
  if (FWordWrap) format.Include(tfWordBreak);
  if (!FShowAccelChar) format.Include(tfNoPrefix);
  c->TextRect(r, text, format);
  NewWidth = r.Width();
  NewHeight = r.Height();
  return true;
}

void TLabel::AdjustBounds() {
  if (!AutoSize() || ComponentState().Contains(csLoading)) return;
  Integer w = Width(), h = Height();
  CanAutoSize(w, h);
  // Right-aligned labels keep their right edge, centred ones their middle.
  Integer left = Left();
  // Width() is still the old width here. A label at 20 that shrinks from 100 to 60 moves to 60
  // when right-aligned (right edge still 120) and to 40 when centred (middle still 70).
  if (FAlignment == taRightJustify) left += Width() - w;
  if (FAlignment == taCenter) left += (Width() - w) / 2;
  SetBounds(left, Top(), w, h);
}

void TLabel::Paint() {
  TCanvas* c = Canvas();
  if (!FTransparent) {
    c->Brush()->SetColor(Color());
    c->FillRect(ClientRect());
  }
  // Set after the background is filled, so that the text brings no background of its own.
  c->Brush()->SetStyle(bsClear);
  c->SetFont(Font());
  TRect r = ClientRect();
  String text = Caption();
  TTextFormat format;
  if (FWordWrap) format.Include(tfWordBreak);
  if (!FShowAccelChar) format.Include(tfNoPrefix);
  if (FAlignment == taRightJustify) format.Include(tfRight);
  if (FAlignment == taCenter) format.Include(tfCenter);
  if (FLayout != tlTop) {
    // Measuring changes its arguments, so it works on copies and the real drawing gets the full
    // rectangle and text.
    TRect calc = r;
    String copy = text;
    c->TextRect(calc, copy, format + TTextFormat{tfCalcRect});
    // In a label 50 high, text 20 high starts at 30 for the bottom and at 15 for the centre. Text
    // taller than the label gives a negative offset and starts above the top.
    Integer dy = FLayout == tlBottom ? r.Height() - calc.Height() : (r.Height() - calc.Height()) / 2;
    r.Top += dy;
  }
  format.Include(tfExpandTabs);
  c->TextRect(r, text, format);
}

void RegisterStdCtrlsClasses() {
  RegisterClass<TLabel>()
      .Property("Align", &TLabel::Align, &TLabel::SetAlign, alNone)
      .Property("Alignment", &TLabel::Alignment, &TLabel::SetAlignment, taLeftJustify)
      .Property("Anchors", &TLabel::Anchors, &TLabel::SetAnchors, TAnchors{akLeft, akTop})
      .Property("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize, true)
      .Property("Caption", &TLabel::Caption, &TLabel::SetCaption)
      .Property("Color", &TLabel::Color, &TLabel::SetColor, clBtnFace)
      .Property("Cursor", &TLabel::Cursor, &TLabel::SetCursor, crDefault)
      .Object("Font", &TLabel::Font)
      .Property("Hint", &TLabel::Hint, &TLabel::SetHint)
      .Property("Layout", &TLabel::Layout, &TLabel::SetLayout, tlTop)
      .Property("ParentFont", &TLabel::ParentFont, &TLabel::SetParentFont, true)
      .Property("ParentShowHint", &TLabel::ParentShowHint, &TLabel::SetParentShowHint, true)
      .Property("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar, true)
      .Property("ShowHint", &TLabel::ShowHint, &TLabel::SetShowHint, false)
      .Property("Transparent", &TLabel::Transparent, &TLabel::SetTransparent, false)
      .Property("Visible", &TLabel::Visible, &TLabel::SetVisible, true)
      .Property("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap, false)
      .Property("OnClick", &TLabel::OnClick, &TLabel::SetOnClick)
      .Property("OnMouseEnter", &TLabel::OnMouseEnter, &TLabel::SetOnMouseEnter)
      .Property("OnMouseLeave", &TLabel::OnMouseLeave, &TLabel::SetOnMouseLeave);
}

bool TLabel::DescribeAccessible(TAccessibleNode& Node) const {
  Node.Name = Caption();
  // The handler is looked at on each call, so setting or clearing OnClick changes the role the
  // next time the label is described.
  if (OnClick()) {
    Node.Role = arLink;
    Node.Actions = {u"click"};
  } else {
    Node.Role = arLabel;
  }
  return true;
}

#include "kit/FSStdCtrls.h"

#include <algorithm>
#include <limits>

#include "controls/ActnList.h"

namespace {

// Geometry is worked out in 64 bits, so that no sum of sizes and gaps can
// overflow, and saturated on the way back.
Integer Fit(Int64 Value) {
  return static_cast<Integer>(
      std::clamp<Int64>(Value, std::numeric_limits<Integer>::min(), std::numeric_limits<Integer>::max()));
}

TRect MakeRect(Int64 Left, Int64 Top, Int64 Right, Int64 Bottom) {
  return {Fit(Left), Fit(Top), Fit(Right), Fit(Bottom)};
}

// The content size centred in the control. The far edges are measured
// back from the control's, so an odd spare pixel widens the block by one
// (or narrows it when the content is the larger).
struct TContentBlock {
  TContentBlock(Integer AWidth, Integer AHeight, TSize Content)
      : W(AWidth), H(AHeight), CW(Content.cx), CH(Content.cy) {}
  Int64 W, H, CW, CH;
  Int64 L0 = (W - CW) / 2;
  Int64 T0 = (H - CH) / 2;
  Int64 R0 = W - L0;
  Int64 B0 = H - T0;
  TRect Rect() const { return MakeRect(L0, T0, R0, B0); }
};

// Picture and caption one after the other along one axis: the extent of
// both with the gap between them, or of whichever is there.
Int64 Stacked(Int64 Picture, Int64 Space, Int64 Caption) {
  if (Picture > 0 && Caption > 0) return Picture + Space + Caption;
  if (Picture > 0) return Picture;
  return Caption > 0 ? Caption : 0;
}

// One axis of a content block: the control's extent along it, the
// content's, and where the block starts and ends.
struct TAxis {
  bool Horizontal;
  Int64 TContentBlock::*Size;
  Int64 TContentBlock::*Content;
  Int64 TContentBlock::*Start;
  Int64 TContentBlock::*End;
};
constexpr TAxis kHorizontal{true, &TContentBlock::W, &TContentBlock::CW, &TContentBlock::L0,
                            &TContentBlock::R0};
constexpr TAxis kVertical{false, &TContentBlock::H, &TContentBlock::CH, &TContentBlock::T0,
                          &TContentBlock::B0};

// The layouts that set picture and caption side by side: the axis they
// follow each other along, and whether the picture comes first on it.
struct TBeside {
  TAxis Along;
  TAxis Across;
  bool PictureFirst;
};
constexpr TBeside kBeside[] = {
    {kHorizontal, kVertical, true},   // blPictureLeft
    {kHorizontal, kVertical, false},  // blPictureRight
    {kVertical, kHorizontal, true},   // blPictureTop
    {kVertical, kHorizontal, false},  // blPictureBottom
};
static_assert(blPictureLeft == 0 && blPictureRight == 1 && blPictureTop == 2 && blPictureBottom == 3);

}  // namespace

// ---- TFsCustomButton

TFsCustomButton::TFsCustomButton(TComponent* AOwner) : TFsGraphicControl(AOwner) {
  SetControlStyle(ControlStyle() + TControlStyle{csReplicatable, csPannable});
}

void TFsCustomButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_FONTCHANGED:
      CMFontChanged(Message);
      break;
    case CM_TEXTCHANGED:
      CMTextChanged(Message);
      break;
    case CM_MOUSEENTER:
      CMMouseEnter(Message);
      break;
    case CM_MOUSELEAVE:
      CMMouseLeave(Message);
      break;
    default:
      inherited::Dispatch(Message);
  }
}

void TFsCustomButton::CMFontChanged(TMessage&) { AutoSizeAndInvalidate(); }

void TFsCustomButton::CMTextChanged(TMessage&) { AutoSizeAndInvalidate(); }

void TFsCustomButton::CMMouseEnter(TMessage& Message) {
  // OnMouseEnter may free the button.
  TComponentTracker alive(this);
  inherited::Dispatch(Message);
  if (!alive.Alive()) return;
  FMouseFlag.Include(mfMouseOver);
  AutoSizeAndInvalidate();
}

void TFsCustomButton::CMMouseLeave(TMessage& Message) {
  TComponentTracker alive(this);
  inherited::Dispatch(Message);
  if (!alive.Alive()) return;
  // A button held down stays pressed until the release comes.
  FMouseFlag.Exclude(mfMouseOver);
  AutoSizeAndInvalidate();
}

void TFsCustomButton::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TComponentTracker alive(this);
  inherited::MouseDown(Button, Shift, X, Y);
  if (!alive.Alive()) return;
  if (Button == mbLeft) FMouseFlag.Include(mfLButtonDown);
  if (Button == mbRight) FMouseFlag.Include(mfRButtonDown);
  if (FAllowDown) SetDown(true);
  AutoSizeAndInvalidate();
}

void TFsCustomButton::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TComponentTracker alive(this);
  inherited::MouseUp(Button, Shift, X, Y);
  if (!alive.Alive()) return;
  if (Button == mbLeft) FMouseFlag.Exclude(mfLButtonDown);
  if (Button == mbRight) FMouseFlag.Exclude(mfRButtonDown);
  AutoSizeAndInvalidate();
}

void TFsCustomButton::SetLayout(TFsImageButtonLayout Value) {
  if (Value == FLayout) return;
  FLayout = Value;
  AutoSizeAndInvalidate();
}

void TFsCustomButton::SetSpace(Integer Value) {
  if (Value == FSpace || Value < 0) return;
  FSpace = Value;
  AutoSizeAndInvalidate();
}

void TFsCustomButton::SetShowCaption(bool Value) {
  if (Value == FShowCaption) return;
  FShowCaption = Value;
  AutoSizeAndInvalidate();
}

void TFsCustomButton::SetDown(bool Value) {
  if (!FAllowDown || Value == FDown) return;
  FDown = Value;
  AutoSizeAndInvalidate();
  if (FDown) ReleaseOtherButtons();
}

void TFsCustomButton::ReleaseOtherButtons() {
  // Latching buttons on one parent act as one radio group, whatever their
  // Group numbers.
  TWinControl* parent = Parent();
  if (!parent) return;
  const Integer count = parent->ControlCount();
  for (Integer i = 0; i < count && i < parent->ControlCount(); ++i) {
    auto* button = dynamic_cast<TFsCustomButton*>(parent->Controls(i));
    if (button && button != this) button->SetDown(false);
  }
}

Integer TFsCustomButton::GetPictureSize(Integer&) { throw EAbstractError(); }

void TFsCustomButton::DrawPicture(const TRect&) { throw EAbstractError(); }

TSize TFsCustomButton::CaptionExtent() {
  String caption = Caption();
  if (!FShowCaption || caption.empty()) return {};
  Canvas()->SetFont(Font());
  return Canvas()->TextExtent(caption);
}

TSize TFsCustomButton::GetContentSize() {
  TSize text = CaptionExtent();
  Integer pw = 0;
  Integer ph = GetPictureSize(pw);
  if (pw == 0 && text.cx == 0) return {};
  Int64 cx = 0, cy = 0;
  switch (FLayout) {
    case blPictureLeft:
    case blPictureRight:
      cx = Stacked(pw, FSpace, text.cx);
      cy = std::max(ph, text.cy);
      break;
    case blPictureTop:
    case blPictureBottom:
      cx = std::max(pw, text.cx);
      cy = Stacked(ph, FSpace, text.cy);
      break;
    case blTextInPicture:
    case blTextInStretchPicture:
      cx = std::max(pw, text.cx);
      cy = std::max(ph, text.cy);
      break;
    default:
      break;
  }
  return {Fit(cx), Fit(cy)};
}

void TFsCustomButton::Paint() {
  switch (FLayout) {
    case blPictureLeft:
    case blPictureRight:
    case blPictureTop:
    case blPictureBottom:
      PaintPictureBeside(FLayout);
      break;
    case blTextInPicture:
      PaintTextInPicture();
      break;
    case blTextInStretchPicture:
      PaintTextInStretchPicture();
      break;
    default:
      // A layout this button does not know paints nothing.
      break;
  }
}

// The caption is drawn over whatever is there, one line centred in Rect
// and cut off at its edges; "&" marks the accelerator.
void TFsCustomButton::PaintCaption(const TRect& Rect) {
  String caption = Caption();
  if (!FShowCaption || caption.empty()) return;
  Canvas()->SetFont(Font());
  Canvas()->Brush()->SetStyle(bsClear);
  TRect r = Rect;
  Canvas()->TextRect(r, caption, {tfCenter, tfSingleLine, tfVerticalCenter});
}

// In the four stacking layouts a button without a picture still shows its
// caption, centred in the content block it was sized to.
void TFsCustomButton::PaintPictureBeside(TFsImageButtonLayout Layout) {
  const TBeside& how = kBeside[Layout];
  TContentBlock b(Width(), Height(), GetContentSize());
  Integer pw = 0;
  Integer ph = GetPictureSize(pw);
  TRect caption = b.Rect();
  if (pw > 0) {
    const TAxis& along = how.Along;
    const TAxis& across = how.Across;
    const Int64 pictureAlong = along.Horizontal ? pw : ph;
    const Int64 pictureAcross = across.Horizontal ? pw : ph;
    // Along the axis the picture takes its own extent at one end of the
    // block, and the caption the rest beyond the gap.
    const Int64 start = b.*along.Start, end = b.*along.End;
    const Int64 pictureStart = how.PictureFirst ? start : end - pictureAlong;
    const Int64 pictureEnd = pictureStart + pictureAlong;
    const Int64 captionStart = how.PictureFirst ? pictureEnd + FSpace : start;
    const Int64 captionEnd = how.PictureFirst ? end : pictureStart - FSpace;
    // Across it the picture is centred on the control by its own extent,
    // or, where it may stretch and is the smaller, spans the block's.
    const bool stretch = (across.Horizontal ? HorzStretchPicture() : VertStretchPicture()) &&
                         pictureAcross < b.*across.Content;
    const Int64 crossStart = stretch ? b.*across.Start : (b.*across.Size - pictureAcross) / 2;
    const Int64 crossEnd = crossStart + (stretch ? b.*across.Content : pictureAcross);
    auto place = [&](Int64 AlongStart, Int64 AlongEnd, Int64 AcrossStart, Int64 AcrossEnd) {
      return along.Horizontal ? MakeRect(AlongStart, AcrossStart, AlongEnd, AcrossEnd)
                              : MakeRect(AcrossStart, AlongStart, AcrossEnd, AlongEnd);
    };
    DrawPicture(place(pictureStart, pictureEnd, crossStart, crossEnd));
    caption = place(captionStart, captionEnd, b.*across.Start, b.*across.End);
  }
  PaintCaption(caption);
}

void TFsCustomButton::PaintTextInPicture() {
  TContentBlock b(Width(), Height(), GetContentSize());
  Integer pw = 0;
  Integer ph = GetPictureSize(pw);
  if (pw > 0) {
    // Measured back from the far edges: an odd spare pixel scales the
    // picture by one.
    Int64 left = HorzStretchPicture() && pw < b.CW ? (b.W - b.CW) / 2 : (b.W - pw) / 2;
    Int64 top = VertStretchPicture() && ph < b.CH ? (b.H - b.CH) / 2 : (b.H - ph) / 2;
    DrawPicture(MakeRect(left, top, b.W - left, b.H - top));
  }
  PaintCaption(ClientRect());
}

void TFsCustomButton::PaintTextInStretchPicture() {
  Integer pw = 0;
  GetPictureSize(pw);
  if (pw > 0) DrawPicture(ClientRect());
  PaintCaption(ClientRect());
}

// ---- TFsImageButton

TFsImageButton::TFsImageButton(TComponent* AOwner)
    : TFsCustomButton(AOwner),
      FPicture(std::make_unique<TFsPicture>()),
      FDisablePicture(std::make_unique<TFsPicture>()),
      FMouseOverPicture(std::make_unique<TFsPicture>()),
      FMouseDownPicture(std::make_unique<TFsPicture>()) {
  for (TFsPicture* p : {FPicture.get(), FDisablePicture.get(), FMouseOverPicture.get(), FMouseDownPicture.get()}) {
    p->SetOnChange(Event<&TFsImageButton::StatePictureChanged>(this));
  }
}

TFsImageButton::~TFsImageButton() {
  FPicture.reset();
  FDisablePicture.reset();
  FMouseOverPicture.reset();
  FMouseDownPicture.reset();
}

TFsPicture* TFsImageButton::GetCurrentPicture() const {
  TFsPicture* candidate = FPicture.get();
  if (!Enabled()) {
    candidate = FDisablePicture.get();
  } else if (AllowDown() && Down()) {
    candidate = FMouseDownPicture.get();
  } else if (FMouseFlag.Contains(mfLButtonDown)) {
    candidate = FMouseDownPicture.get();
  } else if (FMouseFlag.Contains(mfMouseOver)) {
    candidate = FMouseOverPicture.get();
  }
  // An empty state picture falls back to the normal one, never to the
  // pointer-over one.
  return candidate->Width() == 0 ? FPicture.get() : candidate;
}

Integer TFsImageButton::GetPictureSize(Integer& AWidth) {
  TFsPicture* picture = GetCurrentPicture();
  AWidth = picture->Width();
  return picture->Height();
}

void TFsImageButton::DrawPicture(const TRect& Rect) {
  TFsPicture* picture = GetCurrentPicture();
  if (picture->Width() > 0) picture->Draw(Canvas(), Rect);
}

void TFsImageButton::StatePictureChanged(TObject* Sender) {
  // Only the picture on show changes the look.
  if (Sender == GetCurrentPicture()) AutoSizeAndInvalidate();
}

// ---- Registration

void RegisterFsStdCtrlsClasses() {
  RegisterClass<TFsCustomButton>()
      .Property("Layout", &TFsCustomButton::Layout, &TFsCustomButton::SetLayout, blTextInStretchPicture)
      .Property("Space", &TFsCustomButton::Space, &TFsCustomButton::SetSpace, 4)
      .Property("ShowCaption", &TFsCustomButton::ShowCaption, &TFsCustomButton::SetShowCaption, true)
      .Property("Action", &TFsCustomButton::Action, &TFsCustomButton::SetAction)
      .Property("Align", &TFsCustomButton::Align, &TFsCustomButton::SetAlign, alNone)
      .Property("Anchors", &TFsCustomButton::Anchors, &TFsCustomButton::SetAnchors, TAnchors{akLeft, akTop})
      .Property("AutoSize", &TFsCustomButton::AutoSize, &TFsCustomButton::SetAutoSize, false)
      .StoredProperty("Caption", &TFsCustomButton::Caption, &TFsCustomButton::SetCaption,
                      &TFsCustomButton::IsCaptionStored)
      .StoredProperty("Enabled", &TFsCustomButton::Enabled, &TFsCustomButton::SetEnabled,
                      &TFsCustomButton::IsEnabledStored, true)
      .Object("Font", &TFsCustomButton::Font)
      .Property("ShowHint", &TFsCustomButton::ShowHint, &TFsCustomButton::SetShowHint, false)
      .StoredProperty("Visible", &TFsCustomButton::Visible, &TFsCustomButton::SetVisible,
                      &TFsCustomButton::IsVisibleStored, true)
      .Property("OnClick", &TFsCustomButton::OnClick, &TFsCustomButton::SetOnClick);
  RegisterClass<TFsImageButton>()
      .Property("AllowDown", &TFsImageButton::AllowDown, &TFsImageButton::SetAllowDown)
      .Property("Background", &TFsImageButton::Background, &TFsImageButton::SetBackground)
      .Property("Down", &TFsImageButton::Down, &TFsImageButton::SetDown)
      .Property("Group", &TFsImageButton::Group, &TFsImageButton::SetGroup)
      .Object("Picture", &TFsImageButton::Picture)
      .Object("DisablePicture", &TFsImageButton::DisablePicture)
      .Object("MouseOverPicture", &TFsImageButton::MouseOverPicture)
      .Object("MouseDownPicture", &TFsImageButton::MouseDownPicture);
}

bool TFsCustomButton::DescribeAccessible(TAccessibleNode& Node) const {
  Node.Role = arPushButton;
  Node.Name = Caption().empty() ? Hint() : Caption();
  Node.Actions = {u"click"};
  return true;
}

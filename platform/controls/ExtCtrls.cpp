/*
 * Implements a picture control, a rectangle control and a timer component, and registers their
 * properties by name. The two controls own their drawing objects and listen to those objects'
 * change events, so an edit made in place to a picture, pen or brush still reaches the control.
 * The timer's setters lead to one routine that stops a running backend timer and starts another
 * only if its conditions hold. Registration hands over the same setters, so a value set by name
 * takes the same path.
 */
#include "controls/ExtCtrls.h"

#include "controls/Forms.h"
#include "core/TypInfo.h"


TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner), FPicture(std::make_unique<TPicture>()) {
  FPicture->SetOnChange(Event<&TImage::PictureChanged>(this));
  SetBounds(0, 0, 105, 105);
}

TImage::~TImage() = default;

void TImage::SetStretch(bool Value) {
  if (FStretch == Value) return;
  FStretch = Value;
  Invalidate();
}

void TImage::SetCenter(bool Value) {
  if (FCenter == Value) return;
  FCenter = Value;
  Invalidate();
}

void TImage::PictureChanged(TObject*) {
  AdjustSize();
  Invalidate();
}

// Only the dimensions that Align leaves free follow the picture: under alTop a 200 by 50 picture
// sets NewHeight to 50 and leaves NewWidth alone. Without a picture size both keep the values
// passed in, and the result is still true.
bool TImage::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
  if (FPicture->Width() <= 0 || FPicture->Height() <= 0) return true;
  if (Align() == alNone || Align() == alLeft || Align() == alRight) NewWidth = FPicture->Width();
  if (Align() == alNone || Align() == alTop || Align() == alBottom) NewHeight = FPicture->Height();
  return true;
}

void TImage::Paint() {
  TGraphic* g = FPicture->Graphic();
  if (!g || g->Empty()) return;
  if (FStretch) {
    Canvas()->StretchDraw(ClientRect(), g);
  } else if (FCenter) {
    // A picture larger than the control gets negative offsets, which keeps its middle in view: 205
    // wide in 105 draws from -50.
    Canvas()->Draw((Width() - g->Width()) / 2, (Height() - g->Height()) / 2, g);
  } else {
    Canvas()->Draw(0, 0, g);
  }
}

TShape::TShape(TComponent* AOwner)
    : TGraphicControl(AOwner), FBrush(std::make_unique<TBrush>()), FPen(std::make_unique<TPen>()) {
  FBrush->SetOnChange(Event<&TShape::StyleChanged>(this));
  FPen->SetOnChange(Event<&TShape::StyleChanged>(this));
  SetBounds(0, 0, 65, 65);
}

TShape::~TShape() = default;

void TShape::Paint() {
  TCanvas* c = Canvas();
  c->SetPen(FPen.get());
  c->SetBrush(FBrush.get());
  // The pen's width lies inside the bounds.
  Integer x = FPen->Width() / 2;
  // At width 65 a pen of 3 gives x = 1 and w = 63, so the right argument is 64. A pen of 0 gives w
  // = 66, which the decrement below brings back to 65.
  Integer w = Width() - FPen->Width() + 1;
  Integer h = Height() - FPen->Width() + 1;
  if (FPen->Width() == 0) {
    --w;
    --h;
  }
  c->Rectangle(x, x, x + w, x + h);
}

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {}

TTimer::~TTimer() {
  // The backend's callback captures this object, so it must not outlive it.
  if (FHandle) Backend().StopTimer(FHandle);
}

void TTimer::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(Cardinal Value) {
  if (FInterval == Value) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value) {
  // Even an equal handler restarts the interval, as nothing is compared here; an empty one stops
  // the timer.
  FOnTimer = Value;
  UpdateTimer();
}

// FHandle is 0 while no timer runs. The conditions are tested together after each change, so the
// properties may be set in any order.
void TTimer::UpdateTimer() {
  if (FHandle) {
    Backend().StopTimer(FHandle);
    FHandle = 0;
  }
  if (FEnabled && FInterval > 0 && FOnTimer && !ComponentState().Contains(csDesigning)) {
    FHandle = Backend().StartTimer(FInterval, [this] { Tick(); });
  }
}

void TTimer::Tick() {
  Application->Guard([this] { FOnTimer(this); });
}

void RegisterExtCtrlsClasses() {
  RegisterClass<TImage>()
      .Property("Align", &TImage::Align, &TImage::SetAlign, alNone)
      .Property("Anchors", &TImage::Anchors, &TImage::SetAnchors, TAnchors{akLeft, akTop})
      .Property("AutoSize", &TImage::AutoSize, &TImage::SetAutoSize, false)
      .Property("Center", &TImage::Center, &TImage::SetCenter, false)
      .Property("Cursor", &TImage::Cursor, &TImage::SetCursor, crDefault)
      .Property("Hint", &TImage::Hint, &TImage::SetHint)
      .Property("ParentShowHint", &TImage::ParentShowHint, &TImage::SetParentShowHint, true)
      .Object("Picture", &TImage::Picture)
      .Property("ShowHint", &TImage::ShowHint, &TImage::SetShowHint, false)
      .Property("Stretch", &TImage::Stretch, &TImage::SetStretch, false)
      .Property("Visible", &TImage::Visible, &TImage::SetVisible, true)
      .Property("OnClick", &TImage::OnClick, &TImage::SetOnClick)
      .Property("OnMouseDown", &TImage::OnMouseDown, &TImage::SetOnMouseDown)
      .Property("OnMouseUp", &TImage::OnMouseUp, &TImage::SetOnMouseUp)
      .Property("OnMouseEnter", &TImage::OnMouseEnter, &TImage::SetOnMouseEnter)
      .Property("OnMouseLeave", &TImage::OnMouseLeave, &TImage::SetOnMouseLeave);
  RegisterClass<TShape>()
      .Property("Align", &TShape::Align, &TShape::SetAlign, alNone)
      .Property("Anchors", &TShape::Anchors, &TShape::SetAnchors, TAnchors{akLeft, akTop})
      .Object("Brush", &TShape::Brush)
      .Object("Pen", &TShape::Pen)
      .Property("Visible", &TShape::Visible, &TShape::SetVisible, true);
  RegisterClass<TTimer>()
      .Property("Enabled", &TTimer::Enabled, &TTimer::SetEnabled, true)
      .Property("Interval", &TTimer::Interval, &TTimer::SetInterval, 1000u)
      .Property("OnTimer", &TTimer::OnTimer, &TTimer::SetOnTimer);
}

bool TImage::DescribeAccessible(TAccessibleNode& Node) const {
  // Without a click handler Node is left untouched.
  if (!OnClick()) return false;
  Node.Role = arLink;
  Node.Name = Hint();
  Node.Actions = {u"click"};
  return true;
}

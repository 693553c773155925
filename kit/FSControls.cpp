#include "kit/FSControls.h"

#include "core/TypInfo.h"

TFsGraphicControl::TFsGraphicControl(TComponent* AOwner) : TControl(AOwner) {
  auto canvas = std::make_unique<TControlCanvas>();
  canvas->SetControl(this);
  FCanvas = std::move(canvas);
}

TFsGraphicControl::~TFsGraphicControl() {
  // No capture may point at a dead control.
  if (GetCaptureControl() == this) SetCaptureControl(nullptr);
  // A drawable that outlives us must not call us back.
  DetachBackground();
}

void TFsGraphicControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT: {
      TWMPaint m(Message);
      WMPaint(m);
      break;
    }
    default:
      inherited::Dispatch(Message);
  }
}

void TFsGraphicControl::WMPaint(TWMPaint& Message) {
  if (!Message.DC() || ComponentState().Contains(csDestroying)) return;
  TCanvasPaintScope scope(*FCanvas, Message.DC());
  PaintBackground();
  Paint();
}

void TFsGraphicControl::PaintBackground() {
  if (!FBackground || FBackground->Empty()) return;
  FBackground->Draw(FCanvas.get(), ClientRect());
}

TSize TFsGraphicControl::GetContentSize() { return {Width(), Height()}; }

bool TFsGraphicControl::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
  if (ComponentState().Contains(csDestroying)) return true;
  TSize size = GetContentSize();
  // At run time an empty content never shrinks the control; a designer
  // shows the size as it comes.
  if (!ComponentState().Contains(csDesigning) && (size.cx <= 0 || size.cy <= 0)) return true;
  // A control aligned to a side keeps the extent the alignment gives it.
  switch (Align()) {
    case alNone:
      NewWidth = size.cx;
      NewHeight = size.cy;
      break;
    case alTop:
    case alBottom:
      NewHeight = size.cy;
      break;
    case alLeft:
    case alRight:
      NewWidth = size.cx;
      break;
    case alClient:
    case alCustom:
      break;
  }
  return true;
}

bool TFsGraphicControl::CheckAutoSize() {
  if (!AutoSize()) return false;
  TRect before = BoundsRect();
  // Switching it on runs the size negotiation again.
  SetAutoSize(false);
  SetAutoSize(true);
  return BoundsRect() != before;
}

void TFsGraphicControl::AutoSizeAndInvalidate() {
  // Moving or resizing repaints the control already.
  if (!CheckAutoSize()) Invalidate();
}

void TFsGraphicControl::SetBackground(TFsDrawable* Value) {
  if (Value == FBackground) return;
  DetachBackground();
  if (Value) {
    // Throws for a drawable being destroyed; we then keep no background.
    Value->AddOnChangeListener(Event<&TFsGraphicControl::BackgroundChanged>(this));
    FBackground = Value;
    Value->FreeNotification(this);
  }
  Invalidate();
}

void TFsGraphicControl::DetachBackground() {
  if (!FBackground) return;
  FBackground->RemoveOnChangeListener(Event<&TFsGraphicControl::BackgroundChanged>(this));
  FBackground->RemoveFreeNotification(this);
  FBackground = nullptr;
}

void TFsGraphicControl::BackgroundChanged(TObject* Sender) {
  // A stale entry in a former background's list is ignored.
  if (Sender == FBackground) Invalidate();
}

void TFsGraphicControl::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FBackground) {
    // Asked through AComponent: a drawable in its last destructor is only a
    // component by now.
    if (AComponent->ComponentState().Contains(csDestroying)) {
      // Its listeners went with it.
      FBackground = nullptr;
    } else {
      // It lives on (its owner let it go): it must not call us later.
      DetachBackground();
    }
    Invalidate();
  }
}

void RegisterFsControlsClasses() { RegisterClass<TFsGraphicControl>(); }

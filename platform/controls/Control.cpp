/*
 * Implements the behaviour common to controls: geometry, inherited look, mouse input, capture and
 * the link to an action. Messages enter through Perform or Dispatch, go to a handler that raises
 * the matching event, and otherwise fall to DefaultHandler. Changes of position and size meet in
 * SetBounds, which applies auto-size and constraints, repaints the old and new areas and asks the
 * parent to align again. Font, colour, hint and reading order follow the parent while their Parent
 * flag is set, and a direct assignment clears that flag. One file-level pointer holds the mouse
 * capture for all controls.
 */
#include "controls/Controls.h"

#include "controls/Forms.h"
#include "controls/Menus.h"
#include "core/TypInfo.h"

namespace {
TControl* gCaptureControl = nullptr;
}  // namespace

TControl* GetCaptureControl() { return gCaptureControl; }

// The new holder is stored before the old one is told, so a WM_CAPTURECHANGED handler that asks
// for the capture already sees the new state. Passing null releases it.
void SetCaptureControl(TControl* Control) {
  if (gCaptureControl == Control) return;
  TControl* old = gCaptureControl;
  gCaptureControl = Control;
  if (old) old->Perform(WM_CAPTURECHANGED, 0, 0);
}

// A handle is the control's own address, so no table is kept and null maps to null. FindControl
// does not check anything: a handle is good only as long as its control lives.
HWND ToHandle(TWinControl* Control) { return reinterpret_cast<HWND>(Control); }
TWinControl* FindControl(HWND Handle) { return reinterpret_cast<TWinControl*>(Handle); }

// Copies all four sides before reporting, so the listener runs once and sees the finished set.
// Equal margins report nothing, and a source of another class goes to the inherited Assign.
void TMargins::Assign(TPersistent* Source) {
  if (auto* m = dynamic_cast<TMargins*>(Source)) {
    bool changed = FLeft != m->FLeft || FTop != m->FTop || FRight != m->FRight || FBottom != m->FBottom;
    FLeft = m->FLeft;
    FTop = m->FTop;
    FRight = m->FRight;
    FBottom = m->FBottom;
    if (changed) FOnChange(this);
    return;
  }
  inherited::Assign(Source);
}

void TMargins::Set(Integer& Field, Integer Value) {
  if (Field == Value) return;
  Field = Value;
  FOnChange(this);
}

// The minimum is lowered straight in its field, without a report of its own, because Changed
// reports once both limits agree. With a minimum of 50, a new maximum of 30 makes both 30 and
// raises one event. A Value of 0 means no limit and leaves the minimum alone.
void TSizeConstraints::SetMaxHeight(Integer Value) {
  if (Value > 0 && Value < FMinHeight) FMinHeight = Value;
  Changed(FMaxHeight, Value);
}

void TSizeConstraints::SetMaxWidth(Integer Value) {
  if (Value > 0 && Value < FMinWidth) FMinWidth = Value;
  Changed(FMaxWidth, Value);
}

// Mirror of SetMaxHeight: with a maximum of 100, a new minimum of 120 makes both 120. A maximum of
// 0 is no limit, so it is not raised.
void TSizeConstraints::SetMinHeight(Integer Value) {
  if (FMaxHeight > 0 && Value > FMaxHeight) FMaxHeight = Value;
  Changed(FMinHeight, Value);
}

void TSizeConstraints::SetMinWidth(Integer Value) {
  if (FMaxWidth > 0 && Value > FMaxWidth) FMaxWidth = Value;
  Changed(FMinWidth, Value);
}

// The maximum is applied first and the minimum last, which is what lets the minimum win if the two
// ever disagree. With limits 100 to 300, a width of 500 becomes 300 and one of 40 becomes 100.
void TSizeConstraints::Apply(Integer& Width, Integer& Height) const {
  if (FMaxWidth > 0 && Width > FMaxWidth) Width = FMaxWidth;
  if (FMinWidth > 0 && Width < FMinWidth) Width = FMinWidth;
  if (FMaxHeight > 0 && Height > FMaxHeight) Height = FMaxHeight;
  if (FMinHeight > 0 && Height < FMinHeight) Height = FMinHeight;
}

void TSizeConstraints::Assign(TPersistent* Source) {
  if (auto* c = dynamic_cast<TSizeConstraints*>(Source)) {
    bool changed = FMaxHeight != c->FMaxHeight || FMaxWidth != c->FMaxWidth || FMinHeight != c->FMinHeight ||
                   FMinWidth != c->FMinWidth;
    FMaxHeight = c->FMaxHeight;
    FMaxWidth = c->FMaxWidth;
    FMinHeight = c->FMinHeight;
    FMinWidth = c->FMinWidth;
    if (changed) FOnChange(this);
    return;
  }
  inherited::Assign(Source);
}

void TSizeConstraints::Changed(Integer& Field, Integer Value) {
  if (Field == Value) return;
  Field = Value;
  FOnChange(this);
}

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner),
      FMargins(std::make_unique<TMargins>()),
      FFont(std::make_unique<TFont>()),
      FConstraints(std::make_unique<TSizeConstraints>()) {
  FControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks, csGestures};
  // The change handlers are attached after the objects exist with their defaults, so from here on
  // a change made through Font, Margins or Constraints reaches this control.
  FFont->SetOnChange(Event<&TControl::FontChanged>(this));
  FMargins->SetOnChange(Event<&TControl::MarginsChanged>(this));
  FConstraints->SetOnChange(Event<&TControl::ConstraintsChanged>(this));
}

TControl::~TControl() {
  // The capture is cleared directly instead of through SetCaptureControl, so no WM_CAPTURECHANGED
  // is dispatched to a control that is being destroyed.
  if (gCaptureControl == this) gCaptureControl = nullptr;
  FActionLink.reset();
  // Takes the control out of its parent, which would otherwise keep a pointer to freed memory. In
  // a destructor the virtual call runs TControl's own SetParent, not a derived override.
  SetParent(nullptr);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FPopupMenu) FPopupMenu = nullptr;
  // A freed action has already let go of its links.
  if (FActionLink && (AComponent == FActionLink->Action() || !FActionLink->Action())) FActionLink.reset();
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
  if (FPopupMenu == Value) return;
  // The free notification is what lets Notification clear FPopupMenu when the menu is destroyed,
  // so it has to move along with the pointer.
  if (FPopupMenu) FPopupMenu->RemoveFreeNotification(this);
  FPopupMenu = Value;
  if (Value) Value->FreeNotification(this);
}

TBasicAction* TControl::Action() const { return FActionLink ? FActionLink->Action() : nullptr; }

// The link object is created on first need and reused when one action replaces another; null drops
// it. The free notification makes the action's end reach Notification, which then drops the link.
void TControl::SetAction(TBasicAction* Value) {
  if (Value == Action()) return;
  if (!Value) {
    FActionLink.reset();
    return;
  }
  if (!FActionLink) FActionLink = std::make_unique<TControlActionLink>(this);
  FActionLink->SetAction(Value);
  Value->FreeNotification(this);
}

void TControl::InitiateAction() {
  if (FActionLink) FActionLink->Update();
}

// Without a link the control's own value counts as stored. With one, a value that equals the
// action's is left out, since the action supplies it again.
bool TControl::IsCaptionStored() const { return !FActionLink || !FActionLink->IsCaptionLinked(); }
bool TControl::IsEnabledStored() const { return !FActionLink || !FActionLink->IsEnabledLinked(); }
bool TControl::IsHintStored() const { return !FActionLink || !FActionLink->IsHintLinked(); }
bool TControl::IsVisibleStored() const { return !FActionLink || !FActionLink->IsVisibleLinked(); }

void TControl::SetBiDiMode(TBiDiMode Value) {
  // Cleared even when the value stays the same: assigning the parent's current mode still means
  // that the control stops following.
  FParentBiDiMode = false;
  if (FBiDiMode == Value) return;
  FBiDiMode = Value;
  Perform(CM_BIDIMODECHANGED, 0, 0);
}

void TControl::SetParentBiDiMode(bool Value) {
  if (FParentBiDiMode == Value) return;
  FParentBiDiMode = Value;
  if (Value && FParent) Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
}

void TControl::CMParentBiDiModeChanged(TMessage&) {
  if (!FParentBiDiMode || !FParent) return;
  SetBiDiMode(FParent->BiDiMode());
  // SetBiDiMode has just cleared the flag as it does for any assignment; without this line the
  // control would follow its parent once and then stop.
  FParentBiDiMode = true;
}

// Sends the present bounds through SetBounds again, because the limits are applied there. A
// control 200 wide whose new maximum is 150 shrinks to 150 at once.
void TControl::ConstraintsChanged(TObject*) { SetBounds(FLeft, FTop, FWidth, FHeight); }

bool TControl::DoContextPopup(TPoint MousePos) {
  bool handled = false;
  FOnContextPopup(this, MousePos, handled);
  return handled;
}

TMouseActivate TControl::DoMouseActivate(TMouseButton Button, TShiftState Shift, Integer X, Integer Y,
                                         Integer HitTest) {
  TMouseActivate result = maDefault;
  FOnMouseActivate(this, Button, Shift, X, Y, HitTest, result);
  return result;
}

void TControl::DoStartDrag(TDragObject*& DragObject) { FOnStartDrag(this, DragObject); }

void TControl::DoEndDrag(TObject* Target, Integer X, Integer Y) { FOnEndDrag(this, Target, X, Y); }

bool TControl::DoDragOver(TObject* Source, Integer X, Integer Y, TDragState State) {
  // A control without OnDragOver takes nothing.
  bool accept = static_cast<bool>(FOnDragOver);
  // The answer starts as true when a handler is assigned, so a handler that leaves it untouched
  // accepts the drop.
  FOnDragOver(this, Source, X, Y, State, accept);
  return accept;
}

void TControl::DoDragDrop(TObject* Source, Integer X, Integer Y) { FOnDragDrop(this, Source, X, Y); }

// A double click shares the handler of a plain press and differs by a flag, so a double click also
// raises MouseDown. Derived classes answer their own messages first and pass the rest here.
void TControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOUSEMOVE: {
      TWMMouse m(Message);
      WMMouseMove(m);
      break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      TWMMouse m(Message);
      WMButtonDown(m, mbLeft, Message.Msg == WM_LBUTTONDBLCLK);
      break;
    }
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: {
      TWMMouse m(Message);
      WMButtonDown(m, mbRight, Message.Msg == WM_RBUTTONDBLCLK);
      break;
    }
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: {
      TWMMouse m(Message);
      WMButtonDown(m, mbMiddle, Message.Msg == WM_MBUTTONDBLCLK);
      break;
    }
    case WM_LBUTTONUP: {
      TWMMouse m(Message);
      WMButtonUp(m, mbLeft);
      break;
    }
    case WM_RBUTTONUP: {
      TWMMouse m(Message);
      WMButtonUp(m, mbRight);
      break;
    }
    case WM_MBUTTONUP: {
      TWMMouse m(Message);
      WMButtonUp(m, mbMiddle);
      break;
    }
    case CM_MOUSEENTER:
      CMMouseEnter(Message);
      break;
    case CM_MOUSELEAVE:
      CMMouseLeave(Message);
      break;
    case CM_PARENTFONTCHANGED:
      CMParentFontChanged(Message);
      break;
    case CM_PARENTCOLORCHANGED:
      CMParentColorChanged(Message);
      break;
    case CM_SHOWHINTCHANGED:
      CMParentShowHintChanged(Message);
      break;
    case CM_PARENTBIDIMODECHANGED:
      CMParentBiDiModeChanged(Message);
      break;
    case WM_CAPTURECHANGED:
      // Sent by SetCaptureControl to the previous holder, also on a normal release. The form is
      // told so that a drag which depended on the capture can react.
      if (TCustomForm* form = ParentForm()) form->DragCaptureLost(*this);
      DefaultHandler(Message);
      break;
    default:
      DefaultHandler(Message);
  }
}

// Changes that affect the look end in a repaint here. An override that answers one of them without
// calling the inherited handling has to invalidate by itself.
void TControl::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
    case CM_COLORCHANGED:
    case CM_ENABLEDCHANGED:
    case CM_BIDIMODECHANGED:
      Invalidate();
      break;
    case WM_NCHITTEST:
      Message.Result = HTCLIENT;
      break;
    default:
      break;
  }
}

LRESULT TControl::Perform(Cardinal Msg, WPARAM WParam, LPARAM LParam) {
  // The message lives in this stack frame, so its Result can still be read if a handler frees the
  // control during Dispatch.
  TMessage m{Msg, WParam, LParam, 0};
  Dispatch(m);
  return m.Result;
}

void TControl::SetParent(TWinControl* AParent) {
  // FParent is not assigned here; RemoveControl and InsertControl are left to update it with the
  // parents' child lists. The old parent lets go first, so the control is never in two lists.
  if (FParent == AParent) return;
  if (AParent == this) throw Exception(u"A control cannot have itself as its parent");
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

void TControl::SetParentComponent(TComponent* Value) {
  // A value that is not a windowed control, null included, leaves the present parent in place.
  if (auto* w = dynamic_cast<TWinControl*>(Value)) SetParent(w);
}

TComponent* TControl::GetParentComponent() const { return FParent; }

// Left, Top, Width, Height, anchors and auto-size all arrive here, so an override sees every one
// of those changes. The final size is worked out before the comparison, and a call that changes
// nothing returns without repainting, Resize or a new alignment. That also ends repeated calls
// from the parent's alignment.
void TControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (FAutoSize && !ComponentState().Contains(csLoading)) {
    // CanAutoSize works on copies, so the requested size survives when it answers false, whatever
    // it wrote to them.
    Integer w = AWidth, h = AHeight;
    if (CanAutoSize(w, h)) {
      AWidth = w;
      AHeight = h;
    }
  }
  // Runs after auto-size, so the constraints have the last word over a computed size.
  FConstraints->Apply(AWidth, AHeight);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // Invalidate uses the current bounds: this call covers the area being left, the one after the
  // assignments covers the new area.
  Invalidate();
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  Invalidate();
  Resize();
  if (FAlign != alNone) RequestAlign();
}

// Adds the width the frame takes to the wanted client width. At a width of 200 with 184 inside,
// asking for 300 sets 300 + 200 - 184 = 316.
void TControl::SetClientWidth(Integer Value) { SetWidth(Value + FWidth - ClientWidth()); }
void TControl::SetClientHeight(Integer Value) { SetHeight(Value + FHeight - ClientHeight()); }

// Adds up positions along the parent chain. With the parent's client area at (100, 50), a control
// at Left 10, Top 20 starts at (110, 70).
TPoint TControl::ClientOrigin() const {
  if (!FParent) return {FLeft, FTop};
  TPoint p = FParent->ClientOrigin();
  return {p.X + FLeft, p.Y + FTop};
}

TPoint TControl::ClientToScreen(TPoint P) const {
  TPoint o = ClientOrigin();
  return {P.X + o.X, P.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint P) const {
  TPoint o = ClientOrigin();
  return {P.X - o.X, P.Y - o.Y};
}

TPoint TControl::WindowClientOffset() const {
  const TControl* top = this;
  while (top->FParent) top = top->FParent;
  // Both origins are on the screen, so subtracting drops the window's own position: (110, 70) in a
  // window whose client area starts at (100, 50) gives (10, 20).
  TPoint o = ClientOrigin();
  TPoint t = top->ClientOrigin();
  return {o.X - t.X, o.Y - t.Y};
}

void TControl::SetAlign(TAlign Value) {
  if (FAlign == Value) return;
  FAlign = Value;
  RequestAlign();
}

// Moves nothing now: anchors are read by ParentResized the next time the parent changes size.
void TControl::SetAnchors(TAnchors Value) { FAnchors = Value; }

void TControl::SetAlignWithMargins(bool Value) {
  if (FAlignWithMargins == Value) return;
  FAlignWithMargins = Value;
  RequestAlign();
}

void TControl::MarginsChanged(TObject*) {
  if (FAlignWithMargins) RequestAlign();
}

void TControl::RequestAlign() {
  if (FParent && FAlign != alNone) FParent->Realign();
}

// Aligned controls are skipped because the parent's alignment places them. If the parent grows by
// DW = 20, left and right anchors widen the control by 20, right alone moves it by 20, neither
// moves it by 10, and left alone changes nothing. The vertical edges work the same way with DH.
// The halves are integer divisions, so 5 gives 2.
void TControl::ParentResized(Integer DW, Integer DH) {
  if (FAlign != alNone) return;
  Integer l = FLeft, t = FTop, w = FWidth, h = FHeight;
  if (FAnchors.Contains(akRight)) {
    if (FAnchors.Contains(akLeft)) {
      w += DW;
    } else {
      l += DW;
    }
  } else if (!FAnchors.Contains(akLeft)) {
    l += DW / 2;
  }
  if (FAnchors.Contains(akBottom)) {
    if (FAnchors.Contains(akTop)) {
      h += DH;
    } else {
      t += DH;
    }
  } else if (!FAnchors.Contains(akTop)) {
    t += DH / 2;
  }
  SetBounds(l, t, w, h);
}

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  // InvalidateRect ignores a hidden control, so the area must be invalidated before the flag goes
  // off when hiding and after it goes on when showing.
  if (!Value) Invalidate();
  FVisible = Value;
  if (Value) Invalidate();
  Perform(CM_VISIBLECHANGED, Value, 0);
  if (FParent) {
    // An aligned control gives up or takes back its space, so its siblings have to be laid out
    // again.
    if (FAlign != alNone) FParent->Realign();
    FParent->Perform(CM_VISIBLECHANGED, Value, 0);
  }
}

// Recurses to the top of the chain. Without a parent the answer here is false, so a top-level
// window needs an override to count as showing.
bool TControl::Showing() const { return FVisible && FParent && FParent->Showing(); }

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED, 0, 0);
}

void TControl::SetText(const String& Value) {
  if (FText == Value) return;
  FText = Value;
  Perform(CM_TEXTCHANGED, 0, 0);
}

// Runs for any change to the font object, also one made through Font() directly, and so ends
// following the parent. CMParentFontChanged has to set the flag again for that reason.
void TControl::FontChanged(TObject*) {
  FParentFont = false;
  Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  if (Value && FParent) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::CMParentFontChanged(TMessage&) {
  if (!FParentFont || !FParent) return;
  FFont->Assign(FParent->Font());
  // Assign reported a change and cleared the flag: it still follows.
  FParentFont = true;
}

void TControl::SetColor(TColor Value) {
  if (FColor == Value) {
    // Choosing the colour the control already has is still a choice of its own: it stops following
    // the parent, but needs no repaint.
    FParentColor = false;
    return;
  }
  FColor = Value;
  FParentColor = false;
  Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  if (Value && FParent) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::CMParentColorChanged(TMessage&) {
  if (!FParentColor || !FParent) return;
  SetColor(FParent->Color());
  // SetColor cleared the flag; it is set again so that the parent's next colour change is followed
  // too.
  FParentColor = true;
}

void TControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED, 0, 0);
}

void TControl::SetShowHint(bool Value) {
  FShowHint = Value;
  FParentShowHint = false;
}

void TControl::SetParentShowHint(bool Value) {
  if (FParentShowHint == Value) return;
  FParentShowHint = Value;
  if (Value && FParent) Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::CMParentShowHintChanged(TMessage&) {
  if (!FParentShowHint || !FParent) return;
  // Written straight to the field, because SetShowHint would clear the flag that makes the control
  // follow its parent.
  FShowHint = FParent->ShowHint();
}

void TControl::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  if (Value) AdjustSize();
}

void TControl::AdjustSize() {
  if (!FAutoSize || ComponentState().Contains(csLoading)) return;
  // SetBounds consults CanAutoSize while AutoSize is on.
  SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TControl::Loaded() {
  inherited::Loaded();
  // The parent's font comes before AdjustSize, since a computed size may depend on the font, and
  // alignment comes last because it works with the final size.
  if (FParentFont && FParent) Perform(CM_PARENTFONTCHANGED, 0, 0);
  AdjustSize();
  RequestAlign();
}

void TControl::Invalidate() { InvalidateRect(ClientRect()); }

void TControl::InvalidateRect(const TRect& R) {
  if (!FParent || !FVisible) return;
  // Moves the rectangle into the parent's coordinates and cuts it to this control's bounds, then
  // the parent carries on upwards. In a control at (10, 5), the area (0, 0)-(50, 20) becomes (10,
  // 5)-(60, 25).
  FParent->InvalidateRect(R.Offset(FLeft, FTop).Intersect(BoundsRect()));
}

void TControl::Update() {
  if (TCustomForm* f = ParentForm()) f->UpdateWindow();
}

void TControl::Repaint() {
  Invalidate();
  Update();
}

bool TControl::MouseCapture() const { return gCaptureControl == this; }

void TControl::SetMouseCapture(bool Value) {
  // A control that does not hold the capture returns here when asked to release it, so it cannot
  // take the capture from another.
  if (MouseCapture() == Value) return;
  SetCaptureControl(Value ? this : nullptr);
}

// Climbs to the control without a parent. The result is null when that is not a form, for example
// while a panel has not been placed on one, so callers test it.
TCustomForm* TControl::ParentForm() const {
  const TControl* c = this;
  while (c->FParent) c = c->FParent;
  return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

void TControl::Click() {
  // An OnClick of the control's own goes before its action.
  if (!FOnClick && FActionLink) {
    FActionLink->Execute();
  } else {
    FOnClick(this);
  }
}
void TControl::DblClick() { FOnDblClick(this); }

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  FOnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  FOnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, Integer X, Integer Y) { FOnMouseMove(this, Shift, X, Y); }

void TControl::SetMouseButtonState(TShiftState& Shift, WPARAM Keys) const {
  if (Keys & MK_SHIFT) Shift.Include(ssShift);
  if (Keys & MK_CONTROL) Shift.Include(ssCtrl);
  if (Keys & MK_LBUTTON) Shift.Include(ssLeft);
  if (Keys & MK_RBUTTON) Shift.Include(ssRight);
  if (Keys & MK_MBUTTON) Shift.Include(ssMiddle);
}

void TControl::WMMouseMove(TWMMouse& Message) {
  TShiftState shift;
  SetMouseButtonState(shift, Message.Keys());
  // A false answer from DragMoved keeps the movement from MouseMove, so OnMouseMove is not raised
  // for it.
  if (TCustomForm* form = ParentForm(); form && !form->DragMoved(*this, Message.Pos())) return;
  MouseMove(shift, Message.XPos(), Message.YPos());
}

// Goes through the same messages as the pointer, so capture, the clicked state and Click behave as
// for a real press. In a control of 80 by 20 the point is (40, 10). The press may free the
// control, hence the tracker before the release; the action still counts as done.
bool TControl::DoAccessibleAction(Integer Index) {
  if (Index != 0 || !Enabled() || !Showing()) return false;
  LPARAM middle = MakeLParam(FWidth / 2, FHeight / 2);
  TComponentTracker alive(this);
  Perform(WM_LBUTTONDOWN, MK_LBUTTON, middle);
  if (alive.Alive()) Perform(WM_LBUTTONUP, 0, middle);
  return true;
}

void TControl::WMButtonDown(TWMMouse& Message, TMouseButton Button, bool Double) {
  TShiftState shift;
  SetMouseButtonState(shift, Message.Keys());
  if (Double) shift.Include(ssDouble);
  if (Button == mbLeft) {
    // With the capture set, the release comes back to this control even when the pointer has left
    // it. csClicked remembers that the press began here, which WMButtonUp requires for a click.
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
    if (FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
    if (Double && FControlStyle.Contains(csDoubleClicks)) {
      // The double-click handler may free this control, and the lines below still use it.
      TComponentTracker alive(this);
      DblClick();
      if (!alive.Alive()) return;
    }
    // The second press of a double click is not offered to the form as the start of a drag.
    if (TCustomForm* form = ParentForm(); form && !Double) form->DragPressed(*this, Message.Pos(), shift);
  }
  MouseDown(Button, shift, Message.XPos(), Message.YPos());
}

void TControl::WMButtonUp(TWMMouse& Message, TMouseButton Button) {
  TShiftState shift;
  SetMouseButtonState(shift, Message.Keys());
  TCustomForm* form = Button == mbLeft ? ParentForm() : nullptr;
  // Asked before the capture is released below, because that release sends WM_CAPTURECHANGED and
  // with it DragCaptureLost. When the answer is false, neither Click nor MouseUp follows.
  if (form && !form->DragReleased(*this, Message.Pos())) return;
  if (Button == mbLeft) {
    if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
    if (FControlState.Contains(csClicked)) {
      FControlState.Exclude(csClicked);
      // A release outside the control cancels the click, yet MouseUp is still raised. The state
      // was cleared first, so a nested release in the click handler cannot click again.
      if (ClientRect().Contains(Message.Pos())) {
        // The click handler may free this control.
        TComponentTracker alive(this);
        Click();
        if (!alive.Alive()) return;
      }
    }
  }
  MouseUp(Button, shift, Message.XPos(), Message.YPos());
}

void TControl::CMMouseEnter(TMessage&) { FOnMouseEnter(this); }
void TControl::CMMouseLeave(TMessage&) { FOnMouseLeave(this); }

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), FCanvas(std::make_unique<TControlCanvas>()) {
  FCanvas->SetControl(this);
}

TGraphicControl::~TGraphicControl() = default;

// WM_PAINT is answered here and does not reach the inherited dispatch. Without a DC there is
// nothing to draw on. The scope object ties the canvas to the DC and has to live until Paint
// returns, so Paint is the place to use the canvas.
void TGraphicControl::Dispatch(TMessage& Message) {
  if (Message.Msg != WM_PAINT) {
    inherited::Dispatch(Message);
    return;
  }
  TWMPaint m(Message);
  if (!m.DC()) return;
  TCanvasPaintScope scope(*FCanvas, m.DC());
  Paint();
}


// The last argument, where given, is the property's default. It equals the field's initial value,
// 0 for constraints and DefaultMargin for margins, and the two must be changed together.
void RegisterControlsClasses() {
  RegisterClass<TSizeConstraints>()
      .Property("MaxHeight", &TSizeConstraints::MaxHeight, &TSizeConstraints::SetMaxHeight, 0)
      .Property("MaxWidth", &TSizeConstraints::MaxWidth, &TSizeConstraints::SetMaxWidth, 0)
      .Property("MinHeight", &TSizeConstraints::MinHeight, &TSizeConstraints::SetMinHeight, 0)
      .Property("MinWidth", &TSizeConstraints::MinWidth, &TSizeConstraints::SetMinWidth, 0);
  RegisterClass<TMargins>()
      .Property("Left", &TMargins::Left, &TMargins::SetLeft, TMargins::DefaultMargin)
      .Property("Top", &TMargins::Top, &TMargins::SetTop, TMargins::DefaultMargin)
      .Property("Right", &TMargins::Right, &TMargins::SetRight, TMargins::DefaultMargin)
      .Property("Bottom", &TMargins::Bottom, &TMargins::SetBottom, TMargins::DefaultMargin);
  // Every control stores its place; what else it publishes is its own.
  RegisterClass<TControl>()
      .Property("Left", &TControl::Left, &TControl::SetLeft)
      .Property("Top", &TControl::Top, &TControl::SetTop)
      .Property("Width", &TControl::Width, &TControl::SetWidth)
      .Property("Height", &TControl::Height, &TControl::SetHeight);
  RegisterClass<TWinControl>();
  RegisterClass<TGraphicControl>();
}

// ---- TControlActionLink

TCustomAction* TControlActionLink::CustomAction() const { return dynamic_cast<TCustomAction*>(Action()); }

// The link is judged by comparing values, not by a flag: a caption that differs from the action's
// is the control's own, and it counts as linked again once the two are equal. Without a custom
// action nothing is linked.
bool TControlActionLink::IsCaptionLinked() const {
  TCustomAction* a = CustomAction();
  return a && FClient->Caption() == a->Caption();
}

bool TControlActionLink::IsEnabledLinked() const {
  TCustomAction* a = CustomAction();
  return a && FClient->Enabled() == a->Enabled();
}

bool TControlActionLink::IsHintLinked() const {
  TCustomAction* a = CustomAction();
  return a && FClient->Hint() == a->Hint();
}

bool TControlActionLink::IsVisibleLinked() const {
  TCustomAction* a = CustomAction();
  return a && FClient->Visible() == a->Visible();
}

// Passes a new caption on only while the control still shows the action's. The action must
// therefore still hold its old caption during the call: if both say Open, Save is taken over, but
// an action already changed to Save would no longer match.
void TControlActionLink::SetCaption(const String& Value) {
  if (IsCaptionLinked()) FClient->SetCaption(Value);
}

void TControlActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}

void TControlActionLink::SetHint(const String& Value) {
  if (IsHintLinked()) FClient->SetHint(Value);
}

void TControlActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(Value);
}

void TControlActionLink::Change() {
  TCustomAction* a = CustomAction();
  if (!a) return;
  // While a form resource is read, what it stored for the control wins:
  // only values still at their defaults come from the action.
  const bool defaultsOnly = FClient->ComponentState().Contains(csLoading);
  // Outside loading the action's four values replace the control's. During loading an empty
  // caption or hint counts as not set, and so does a true Enabled or Visible, so a stored false
  // stays false even if the action says true.
  if (!defaultsOnly || FClient->Caption().empty()) FClient->SetCaption(a->Caption());
  if (!defaultsOnly || FClient->Enabled()) FClient->SetEnabled(a->Enabled());
  if (!defaultsOnly || FClient->Hint().empty()) FClient->SetHint(a->Hint());
  if (!defaultsOnly || FClient->Visible()) FClient->SetVisible(a->Visible());
}

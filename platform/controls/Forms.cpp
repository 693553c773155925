/*
 * Runs a top-level form between two sides: requests from the program and reports from a native
 * window. The native window is created on first need. State changes are asked of it while it is on
 * screen, and its answers come back through FollowState, TakeState and TakeBounds, which end in a
 * WM_SIZE that realigns the children. Painting is deferred: InvalidateRect gathers damage and
 * schedules one update, UpdateWindow paints that damage into a back buffer and presents it, and
 * ScrollArea shifts pixels already there. Focus, hover and capture point at controls the form may
 * outlive, so removal and free notifications clear them.
 */
#include "controls/Forms.h"

#include <cairo.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <unordered_set>
#include <utility>

#include "controls/DragSession.h"
#include "controls/NativeBridge.h"
#include "core/TypInfo.h"

namespace {
// Takes out of Region what opaque native views of Parent's windowed
// children cover (in the form's client coordinates): the screen shows them
// there, not the form's pixels.
void ExcludeNativeViews(const TWinControl* Parent, cairo_region_t* Region) {
  for (Integer i = 0; i < Parent->ControlCount(); ++i) {
    auto* child = dynamic_cast<const TWinControl*>(Parent->Controls(i));
    if (!child || !child->Visible()) continue;
    // An opaque view takes out its whole rectangle, so its own children need no visit. Any other
    // windowed child stays in the region and is searched for opaque views further down.
    if (child->ShowsOpaqueNativeView()) {
      if (child->Width() <= 0 || child->Height() <= 0) continue;
      TPoint at = child->WindowOrigin();
      cairo_rectangle_int_t r{at.X, at.Y, child->Width(), child->Height()};
      cairo_region_subtract_rectangle(Region, &r);
    } else {
      ExcludeNativeViews(child, Region);
    }
  }
}

// Whether a control of Parent's, other than Owner and those it lies in,
// shows in Area (the form's client coordinates).
bool ShowsOver(const TWinControl& Parent, const TControl& Owner, const TRect& Area) {
  for (Integer i = 0; i < Parent.ControlCount(); ++i) {
    const TControl* child = Parent.Controls(i);
    if (!child->Visible()) continue;
    auto* win = dynamic_cast<const TWinControl*>(child);
    if (child == &Owner) {
      // Its own children would not move with its content.
      if (win && win->ControlCount() > 0) return true;
      continue;
    }
    bool holdsOwner = false;
    // Walks up from Owner's parent to learn whether this child contains Owner. Such a container
    // naturally overlaps Area, so it does not count itself; its other children are checked by the
    // recursion instead.
    for (const TControl* c = Owner.Parent(); c && !holdsOwner; c = c->Parent()) holdsOwner = c == child;
    if (holdsOwner) {
      if (ShowsOver(*win, Owner, Area)) return true;
      continue;
    }
    const TPoint at = child->WindowOrigin();
    // The test is on bounds alone, without regard to which control lies in front. A control behind
    // Owner therefore counts too, and the caller falls back to ordinary painting.
    if (!Bounds(at.X, at.Y, child->Width(), child->Height()).Intersect(Area).IsEmpty()) return true;
  }
  return false;
}

// A control that shows hints shows its own, or the nearest parent's.
String HintFor(const TControl* Control) {
  // ShowHint is asked of Control itself; the parents on the way up are asked just for their text.
  if (!Control || !Control->ShowHint()) return {};
  for (const TControl* c = Control; c; c = c->Parent()) {
    if (!c->Hint().empty()) return c->Hint();
  }
  return {};
}

// Gives Variable a value for as long as the scope lasts, and its old one
// back after, also when an exception leaves the scope.
template <class T>
class TScopedValue {
 public:
  // The exchange stores the new value and keeps the old one in a single step. Variable must
  // outlive this object, which holds a reference to it.
  TScopedValue(T& Variable, T Value) : FVariable(Variable), FOld(std::exchange(Variable, std::move(Value))) {}
  ~TScopedValue() { FVariable = std::move(FOld); }
  // A copy would write the old value back a second time, at the end of its own scope.
  TScopedValue(const TScopedValue&) = delete;
  TScopedValue& operator=(const TScopedValue&) = delete;

 private:
  T& FVariable;
  T FOld;
};
}  // namespace

TCustomForm::TCustomForm(TComponent* AOwner)
    : TWinControl(AOwner),
      FBridge(std::make_unique<TNativeBridge>(*this)),
      FDragSession(std::make_unique<TDragSession>(*this, [this](TCursor Cursor) {
        // The session is built before any native window exists, so the callback looks at FNative
        // on each call.
        if (FNative) FNative->SetCursor(Cursor);
      })) {
  SetBounds(0, 0, 320, 240);
  SetVisibleQuietly(false);
}

TCustomForm::~TCustomForm() {
  Destroying();
  // Children go while the form's members are still whole, because their removal can call back into
  // the form. The capture is released next if a control of this form still holds it.
  DestroyChildren();
  if (GetCaptureControl() && GetCaptureControl()->ParentForm() == this) SetCaptureControl(nullptr);
  // The window goes before the bridge it reports to.
  FNative.reset();
}

void TCustomForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCHITTEST: {
      TWMNCHitTest m(Message);
      WMNCHitTest(m);
      break;
    }
    case WM_SYSCOMMAND: {
      TWMSysCommand m(Message);
      WMSysCommand(m);
      break;
    }
    case WM_SIZE: {
      TWMSize m(Message);
      WMSize(m);
      break;
    }
    case WM_CLOSE:
      WMClose(Message);
      break;
    default:
      inherited::Dispatch(Message);
  }
}

void TCustomForm::DefaultHandler(TMessage& Message) {
  if (Message.Msg != WM_SYSCOMMAND) {
    inherited::DefaultHandler(Message);
    return;
  }
  // The system's own handling ignores the command's low four bits.
  const WPARAM command = Message.WParam & 0xFFF0;
  // With the low four bits masked off, a command of 0xF012 is handled as 0xF010.
  switch (command) {
    case SC_MAXIMIZE:
    case SC_MINIMIZE:
    case SC_RESTORE:
      // FFollowing is set while FollowState performs this command. The state it holds counts here,
      // not the command: a window that comes back from minimised straight to maximised arrives as
      // SC_RESTORE and still ends as wsMaximized.
      if (FFollowing) {
        // The window manager has done it: the window is in that state.
        TakeState(*FFollowing);
      } else {
        // Restoring from minimised returns to the state before it. A form that went from maximised
        // to minimised becomes maximised on the first SC_RESTORE and normal on the second.
        AskState(command == SC_MAXIMIZE   ? wsMaximized
                 : command == SC_MINIMIZE ? wsMinimized
                 : FWindowState == wsMinimized ? FStateBeforeMinimize
                                               : wsNormal);
      }
      break;
    case SC_CLOSE:
      Close();
      break;
    case SC_MOVE:
      if (FNative) FNative->BeginMoveDrag(ClientToScreen({Width() / 2, 0}), mbLeft);
      break;
    case SC_SIZE:
      if (FNative && FWindowState == wsNormal) {
        FNative->BeginResizeDrag(static_cast<Integer>(HTBOTTOMRIGHT), ClientToScreen({Width(), Height()}), mbLeft);
      }
      break;
    default:
      break;
  }
  Message.Result = 0;
}

void TCustomForm::WMNCHitTest(TWMNCHitTest& Message) { DefaultHandler(Message.Msg); }
void TCustomForm::WMSysCommand(TWMSysCommand& Message) { DefaultHandler(Message.Msg); }

void TCustomForm::WMSize(TWMSize& Message) {
  DefaultHandler(Message.Msg);
  // The form's own state is passed on, not the size type in the message, so FWindowState must be
  // up to date before WM_SIZE is sent.
  Resizing(FWindowState);
}

void TCustomForm::WMClose(TMessage&) { Close(); }

void TCustomForm::Resizing(TWindowState State) {
  if (State != wsMinimized) Realign();
}

void TCustomForm::SendSize() {
  WPARAM type = FWindowState == wsMaximized ? SIZE_MAXIMIZED
                : FWindowState == wsMinimized ? SIZE_MINIMIZED
                                              : SIZE_RESTORED;
  Perform(WM_SIZE, type, MakeLParam(ClientWidth(), ClientHeight()));
}

TRect TCustomForm::RestoreBounds() const {
  // Outside wsNormal the current bounds are not those to restore to, so the remembered ones are
  // returned. If none were remembered, the current bounds stand in.
  return FWindowState == wsNormal || !FRestoreBounds ? BoundsRect() : *FRestoreBounds;
}

void TCustomForm::SetFullScreen(bool Value) {
  // With a window on screen this passes the request on and leaves FFullScreen alone; the flag
  // changes in TakeFullScreen, which ignores a value it already has.
  if (FNative && Visible()) {
    FNative->SetFullScreen(Value);
  } else {
    TakeFullScreen(Value);
  }
}

void TCustomForm::TakeFullScreen(bool Value) {
  if (Value == FFullScreen) return;
  FFullScreen = Value;
  FullScreenChanged();
}

void TCustomForm::AskState(TWindowState Value) {
  if (FWindowState == Value) return;
  if (!FNative || !Visible()) {
    TakeState(Value);
    return;
  }
  const TWindowState old = FWindowState;
  {
    // If the backend answers inside SetState, FollowState sees this flag and takes the state
    // directly, without performing a system command, and TakeState leaves the WM_SIZE to the end
    // of this method.
    TScopedValue asking(FAskingNative, true);
    FNative->SetState(Value);
  }
  if (FWindowState == old) return;  // the window manager answers later
  // The old bounds go back before WM_SIZE is sent, so the children align to the restored size.
  // FWindowState is already wsNormal here; were it still wsMaximized, SetBounds would just store
  // the rectangle.
  if (FWindowState == wsNormal && old == wsMaximized && FRestoreBounds) SetBoundsRect(*FRestoreBounds);
  SendSize();
}

void TCustomForm::TakeState(TWindowState Value) {
  if (FWindowState == Value) return;
  const TWindowState old = FWindowState;
  // Bounds are remembered on leaving wsNormal and at no other change. Going from normal to
  // maximised to minimised keeps the normal rectangle, not the maximised one.
  if (old == wsNormal) FRestoreBounds = BoundsRect();
  if (Value == wsMinimized) FStateBeforeMinimize = old;
  FWindowState = Value;
  // An answer to AskState: it sends WM_SIZE once the bounds are right.
  if (!FAskingNative) SendSize();
}

void TCustomForm::FollowState(TWindowState State) {
  if (State == FWindowState) return;
  // An answer to the form's own request, or a minimise, is taken as it is. Other changes go
  // through WM_SYSCOMMAND first, so that a derived class can react to them as it would to a user's
  // command.
  if (FAskingNative || State == wsMinimized) {
    TakeState(State);
    return;
  }
  {
    TScopedValue following(FFollowing, std::optional(State));
    // Leaving minimised is a restore whatever the new state is; otherwise wsNormal maps to
    // SC_RESTORE and wsMaximized to SC_MAXIMIZE. DefaultHandler normally takes the state during
    // this call, which turns the TakeState below into a no-op.
    Perform(WM_SYSCOMMAND, FWindowState == wsMinimized || State == wsNormal ? SC_RESTORE : SC_MAXIMIZE, 0);
  }
  // A class that keeps the command to itself changes nothing: the window
  // is where the window manager put it.
  TakeState(State);
}

void TCustomForm::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // Width and Height stay as they are in this case, and no WM_SIZE follows. A later change to
  // wsNormal through AskState applies the stored rectangle.
  if (FWindowState == wsMaximized && FNative) {
    // The window stays maximised; the bounds are where it restores to.
    FRestoreBounds = Bounds(ALeft, ATop, AWidth, AHeight);
    return;
  }
  Integer oldW = Width(), oldH = Height();
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FNative) FNative->SetBounds(BoundsRect());
  if (Width() != oldW || Height() != oldH) {
    CheckBackBuffer();
    // No WM_SIZE goes out before the handle exists or while the form is loading, so children are
    // not realigned for each intermediate size.
    if (HandleAllocated() && !ComponentState().Contains(csLoading)) SendSize();
  }
}

void TCustomForm::TakeBounds(const TRect& ScreenBounds) {
  Integer oldW = Width(), oldH = Height();
  // The inherited method is called directly: the bounds come from the window, so they are neither
  // sent back to it nor diverted into FRestoreBounds while maximised.
  inherited::SetBounds(ScreenBounds.Left, ScreenBounds.Top, ScreenBounds.Width(), ScreenBounds.Height());
  // Also when the size is unchanged: the scale factor may have changed.
  CheckBackBuffer();
  if ((Width() != oldW || Height() != oldH) && HandleAllocated() && !ComponentState().Contains(csLoading)) {
    SendSize();
  }
}

void TCustomForm::SetText(const String& Value) {
  inherited::SetText(Value);
  if (FNative) FNative->SetTitle(Value);
}

bool TCustomForm::Showing() const { return Visible(); }

void TCustomForm::SetVisible(bool Value) {
  if (Value == Visible()) return;
  if (!Value) {
    if (FNative) FNative->Hide();
    SetVisibleQuietly(false);
    FActive = false;
    BroadcastShowing();
    return;
  }
  HandleNeeded();
  // Hiding leaves fsVisible set, so centring happens on the first showing and a form shown again
  // keeps its place.
  if (!FFormState.Contains(fsVisible)) PlaceOnScreen();
  FFormState.Include(fsVisible);
  FNative->SetBounds(BoundsRect());
  // This must precede the calls below: InvalidateRect ignores a hidden form, and AskState would
  // take the state itself without asking the window.
  SetVisibleQuietly(true);
  CheckBackBuffer();
  FNative->Show(true);
  if (FWindowState != wsNormal) {
    // A window comes on screen normal, then takes the form's state.
    TWindowState wanted = FWindowState;
    // AskState returns at once when the state is unchanged, so the form steps back to wsNormal
    // first. Leaving wsNormal also makes TakeState record the bounds to restore to.
    FWindowState = wsNormal;
    AskState(wanted);
  }
  Activate();
  BroadcastShowing();
  InvalidateRect(Rect(0, 0, Width(), Height()));
}

void TCustomForm::BroadcastShowing() {
  // Each windowed child hears the message before its own children do. The function holds itself by
  // reference so that it can recurse.
  std::function<void(TWinControl*)> tell = [&tell](TWinControl* w) {
    for (Integer i = 0; i < w->ControlCount(); ++i) {
      if (auto* child = dynamic_cast<TWinControl*>(w->Controls(i))) {
        child->Perform(CM_SHOWINGCHANGED, 0, 0);
        tell(child);
      }
    }
  };
  tell(this);
}

void TCustomForm::PlaceOnScreen() {
  bool center = FPosition == poScreenCenter || FPosition == poDesktopCenter ||
                (FPosition == poMainFormCenter || FPosition == poOwnerFormCenter);
  if (!center) return;
  TSize screen = Backend().ScreenSize();
  // A 320 by 240 form on a 1920 by 1080 screen is placed at (800, 420). A form larger than the
  // screen gets negative coordinates and overhangs both sides equally.
  SetBounds((screen.cx - Width()) / 2, (screen.cy - Height()) / 2, Width(), Height());
}

void TCustomForm::CreateWnd() {
  inherited::CreateWnd();
  // The bridge was made in the constructor, so it is ready for the window's reports. Text set
  // before this point has not reached a window, which is why the title is sent now.
  FNative = Backend().CreateWindow(*FBridge);
  FNative->SetTitle(GetText());
}

void TCustomForm::Activate() {
  FActive = true;
  if (!FActiveControl) {
    if (TWinControl* first = FindNextControl(nullptr, true)) {
      // FActive is already true, so FocusControl itself sends WM_SETFOCUS; returning here keeps
      // the control from getting it twice.
      FocusControl(first);
      return;
    }
  }
  if (FActiveControl) FActiveControl->Perform(WM_SETFOCUS, 0, 0);
}

void TCustomForm::Deactivate() {
  FActive = false;
  // FActiveControl is kept, so the next Activate gives the focus back to the same control.
  if (FActiveControl) FActiveControl->Perform(WM_KILLFOCUS, 0, 0);
}

void TCustomForm::FocusControl(TWinControl* Control) {
  if (Control == this) Control = nullptr;
  if (Control == FActiveControl) {
    if (Control && FActive) Control->Perform(WM_SETFOCUS, 0, 0);
    return;
  }
  TWinControl* old = FActiveControl;
  // The new control is recorded before any message goes out, so handlers see the form's new state.
  // The free notification lets Notification clear the pointer if the control is destroyed.
  FActiveControl = Control;
  if (Control) Control->FreeNotification(this);
  if (old && FActive) old->Perform(WM_KILLFOCUS, reinterpret_cast<WPARAM>(Control), 0);
  if (old) old->Perform(CM_EXIT, 0, 0);
  // The handlers run so far may have moved the focus again or freed Control, which changes
  // FActiveControl; the comparison is repeated before each message to it. Enter and exit are sent
  // even while the form is inactive, the focus messages just while it is active.
  if (Control && FActiveControl == Control) Control->Perform(CM_ENTER, 0, 0);
  if (Control && FActiveControl == Control && FActive) Control->Perform(WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
}

void TCustomForm::Show() {
  SetVisible(true);
}

TModalResult TCustomForm::ShowModal() {
  FFormState.Include(fsModal);
  // The result is reset before Show, so a handler that sets it during Show ends the loop before
  // any message is handled. If the application terminates or HandleMessage returns false, the
  // result can still be mrNone.
  FModalResult = mrNone;
  try {
    Show();
    while (FModalResult == mrNone && !Application->Terminated()) {
      if (!Backend().HandleMessage()) break;
    }
  } catch (...) {
    // Left set, fsModal would make a later Close just store mrCancel instead of hiding the form.
    FFormState.Exclude(fsModal);
    throw;
  }
  FFormState.Exclude(fsModal);
  Hide();
  return FModalResult;
}

void TCustomForm::Close() {
  if (FFormState.Contains(fsModal)) {
    // Setting the result is enough: the loop in ShowModal sees it, leaves and hides the form.
    FModalResult = mrCancel;
    return;
  }
  Hide();
  auto* app = dynamic_cast<TApplication*>(Owner());
  if (!app) app = Application;
  if (app && app->MainForm() == this) app->Terminate();
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FActiveControl) FActiveControl = nullptr;
  if (AComponent == FMouseControl) FMouseControl = nullptr;
}

void TCustomForm::DragPressed(TControl& Control, TPoint Client, TShiftState Shift) {
  FDragSession->ControlPressed(Control, Client, Shift);
}

bool TCustomForm::DragMoved(TControl& Control, TPoint Client) {
  return FDragSession->ControlMoved(Control, Client);
}

bool TCustomForm::DragReleased(TControl& Control, TPoint Client) {
  return FDragSession->ControlReleased(Control, Client);
}

void TCustomForm::DragCaptureLost(TControl& Control) { FDragSession->CaptureLost(Control); }

bool TCustomForm::DragTracks(const TControl& Control) const { return FDragSession->Tracking(Control); }

void TCustomForm::ControlRemoved(TControl* AControl) {
  // Tests for AControl itself or anything inside it, so removing a panel also clears a focused
  // edit field within it. A null pointer gives false.
  auto within = [AControl](TControl* c) {
    for (; c; c = c->Parent()) {
      if (c == AControl) return true;
    }
    return false;
  };
  if (within(FActiveControl)) FActiveControl = nullptr;
  if (within(FMouseControl)) FMouseControl = nullptr;
  if (within(GetCaptureControl())) SetCaptureControl(nullptr);
}

bool TCustomForm::BackBufferFits() const {
  if (!FBackBuffer) return false;
  // Callers must check FNative first, since an existing buffer leads straight to this call. Sizes
  // are in device pixels: 320 by 240 at scale 2 needs 640 by 480, and an empty form still needs
  // one unit each way.
  const Integer scale = FNative->ScaleFactor();
  return cairo_image_surface_get_width(FBackBuffer.get()) == std::max(1, Width()) * scale &&
         cairo_image_surface_get_height(FBackBuffer.get()) == std::max(1, Height()) * scale;
}

void TCustomForm::CheckBackBuffer() {
  // Just marks the damage; the new buffer is made by BackBuffer when an update needs it.
  if (FNative && !BackBufferFits()) InvalidateRect(Rect(0, 0, Width(), Height()));
}

void TCustomForm::PrepareWindowState(TWindowState State) {
  if (FNative && State != FWindowState) FNative->PrepareState(State);
}

cairo_surface_t* TCustomForm::BackBuffer() {
  if (FNative && !BackBufferFits()) {
    const Integer scale = FNative->ScaleFactor();
    FBackBuffer.reset(FNative->CreateBackBuffer(std::max(1, Width()) * scale, std::max(1, Height()) * scale));
    // The scale lets painting code keep to form coordinates: at scale 2, the point (10, 10) lands
    // on pixel (20, 20).
    cairo_surface_set_device_scale(FBackBuffer.get(), scale, scale);
    InvalidateRect(Rect(0, 0, Width(), Height()));
  }
  return FBackBuffer.get();
}

void TCustomForm::InvalidateRect(const TRect& R) {
  if (!FNative || !Visible()) return;
  TRect area = R.Intersect(Rect(0, 0, Width(), Height()));
  if (area.IsEmpty()) return;
  if (!FDamage) FDamage.reset(cairo_region_create());
  cairo_rectangle_int_t r{area.Left, area.Top, area.Width(), area.Height()};
  cairo_region_union_rectangle(FDamage.get(), &r);
  // Further damage before the next UpdateWindow joins the same region without scheduling again.
  if (!FUpdateScheduled) {
    FUpdateScheduled = true;
    FNative->ScheduleUpdate();
  }
}

void TCustomForm::UpdateWindow() {
  const bool due = FDamage && !cairo_region_is_empty(FDamage.get()) && FWindowState != wsMinimized;
  // A buffer made here is painted whole by this update: a resize damaged all.
  cairo_surface_t* buffer = due ? BackBuffer() : nullptr;
  // Cleared after BackBuffer, whose damage this update handles itself, and before painting, so
  // that an invalidation made while painting schedules another update. It is cleared on the early
  // return as well; otherwise a minimised form, which keeps its damage, could not schedule again.
  FUpdateScheduled = false;
  if (!buffer) return;
  // Taking the region out leaves FDamage empty, so what painting invalidates collects in a new
  // region instead of changing the one being walked.
  TRegionPtr damage = std::move(FDamage);
  TRegionPtr moved = std::move(FMoved);
  ExcludeNativeViews(this, damage.get());
  int n = cairo_region_num_rectangles(damage.get());
  {
    TCairoPtr cr(cairo_create(buffer));
    for (int i = 0; i < n; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(damage.get(), i, &r);
      PaintTree(cr.get(), Bounds(r.x, r.y, r.width, r.height));
    }
  }
  cairo_surface_flush(buffer);
  if (moved) {
    // Scrolled pixels are already right in the buffer, so they join after painting, just to be
    // presented.
    cairo_region_union(damage.get(), moved.get());
    n = cairo_region_num_rectangles(damage.get());
  }
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(damage.get(), i, &r);
    FNative->Present(Bounds(r.x, r.y, r.width, r.height));
  }
}

void TCustomForm::PresentArea(const TRect& Area) {
  if (FNative) FNative->Present(Area);
}

bool TCustomForm::ScrollArea(const TRect& Area, Integer Dx, const TControl& Owner) {
  const TRect area = Area.Intersect(Rect(0, 0, Width(), Height()));
  // Clipping to the form and requiring a fitting buffer keep the row arithmetic below inside the
  // pixel data. A shift as wide as the area would leave nothing to reuse.
  if (!FNative || !Visible() || !BackBufferFits() || area.IsEmpty() || Dx == 0 ||
      std::abs(Dx) >= area.Width() || ShowsOver(*this, Owner, area)) {
    return false;
  }
  cairo_surface_t* buffer = FBackBuffer.get();
  const cairo_format_t format = cairo_image_surface_get_format(buffer);
  // Both formats use four bytes per pixel, which the offsets below rely on.
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
  cairo_surface_flush(buffer);
  unsigned char* data = cairo_image_surface_get_data(buffer);
  if (!data) return false;
  const Integer scale = FNative->ScaleFactor();
  const std::size_t stride = static_cast<std::size_t>(cairo_image_surface_get_stride(buffer));
  const Integer left = area.Left * scale, top = area.Top * scale, width = area.Width() * scale,
                height = area.Height() * scale, dx = Dx * scale;
  // Example at scale 1 with left 10, width 100 and Dx -30: 70 pixels are kept, or 280 bytes, read
  // from byte 160 and written to byte 40. Pixels 40 to 109 thus move to 10 to 79.
  const auto kept = static_cast<std::size_t>(width - std::abs(dx)) * 4;
  const auto from = static_cast<std::size_t>(dx > 0 ? left : left - dx) * 4;
  const auto to = static_cast<std::size_t>(dx > 0 ? left + dx : left) * 4;
  for (Integer y = top; y < top + height; ++y) {
    unsigned char* row = data + static_cast<std::size_t>(y) * stride;
    // Source and destination overlap in the same row, so memmove is needed rather than memcpy.
    std::memmove(row + to, row + from, kept);
  }
  cairo_surface_mark_dirty_rectangle(buffer, left, top, width, height);

  // What waited to be repainted in Area moved with it.
  const cairo_rectangle_int_t r{area.Left, area.Top, area.Width(), area.Height()};
  if (FDamage) {
    // The first clip keeps damage outside Area from moving in, the second keeps moved damage from
    // spilling out. With Dx -30, damage from 50 to 60 adds 20 to 30. The old place stays damaged
    // too, which costs some repainting but loses nothing.
    TRegionPtr inside(cairo_region_copy(FDamage.get()));
    cairo_region_intersect_rectangle(inside.get(), &r);
    cairo_region_translate(inside.get(), Dx, 0);
    cairo_region_intersect_rectangle(inside.get(), &r);
    cairo_region_union(FDamage.get(), inside.get());
  }
  if (!FMoved) FMoved.reset(cairo_region_create());
  cairo_region_union_rectangle(FMoved.get(), &r);
  // In the example above the strip from 80 to 110 is repainted. This damage also schedules the
  // update that presents FMoved.
  InvalidateRect(Dx > 0 ? Rect(area.Left, area.Top, area.Left + Dx, area.Bottom)
                        : Rect(area.Right + Dx, area.Top, area.Right, area.Bottom));
  return true;
}

void TCustomForm::PaintWindow(HDC DC) {
  TColor c = ColorToRGB(Color());
  cairo_t* cr = DC->Cairo();
  // Red is the low byte of the colour and blue the third: 0xFF8000 gives red 0, green about 0.5
  // and blue 1.
  cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
  cairo_paint(cr);
}

void TCustomForm::SetMouseControl(TControl* Control) {
  if (Control == FMouseControl) return;
  TControl* old = FMouseControl;
  FMouseControl = Control;
  if (FNative) FNative->SetHint(HintFor(Control));
  if (Control) Control->FreeNotification(this);
  if (old) old->Perform(CM_MOUSELEAVE, 0, 0);
  // The leave handler may have moved the hover on or freed Control, so FMouseControl is compared
  // again before the enter message.
  if (Control && FMouseControl == Control) Control->Perform(CM_MOUSEENTER, 0, 0);
}

void UpdateActions(TComponent* Form) {
  if (!Form) return;
  std::unordered_set<TBasicAction*> updated;
  TComponentTracker alive(Form);
  // OnUpdate may create or free components: walk by index and re-check.
  for (Integer i = 0; alive.Alive() && i < Form->ComponentCount(); ++i) {
    auto* control = dynamic_cast<TControl*>(Form->Components(i));
    if (!control) continue;
    TBasicAction* action = control->Action();
    // An action shared by a menu item control and a button is updated through whichever comes
    // first in the component list; the insert fails for the second.
    if (!action || !updated.insert(action).second) continue;
    control->InitiateAction();
  }
}

void RegisterFormsClasses() {
  RegisterClass<TCustomForm>()
      .Property("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle, bsSizeable)
      .Property("Caption", &TCustomForm::Caption, &TCustomForm::SetCaption)
      .Property("ClientHeight", &TCustomForm::ClientHeight, &TCustomForm::SetClientHeight)
      .Property("ClientWidth", &TCustomForm::ClientWidth, &TCustomForm::SetClientWidth)
      .Property("Color", &TCustomForm::Color, &TCustomForm::SetColor, clBtnFace)
      .Object("Font", &TCustomForm::Font)
      .Property("Position", &TCustomForm::Position, &TCustomForm::SetPosition, poDefaultPosOnly)
      .Property("ShowHint", &TCustomForm::ShowHint, &TCustomForm::SetShowHint, false)
      .Property("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState, wsNormal)
      .Property("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch)
      .Property("TextHeight", &TCustomForm::TextHeight, &TCustomForm::SetTextHeight);
  RegisterClass<TForm>();
}

bool TCustomForm::DescribeAccessible(TAccessibleNode& Node) const {
  // A form is exposed as a frame named by its text, whether or not the text is empty.
  Node.Role = arFrame;
  Node.Name = Text();
  return true;
}

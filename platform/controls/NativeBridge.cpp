/*
 * Turns the native window's reports into messages for the form and its controls. Each report
 * handled by a private method passes through Enter, which hands an escaping exception to the
 * application. Pointer reports go to the control that holds the capture, or else to the window
 * WindowAt finds, and SendMouse puts the point into that target's own coordinates. Keys and
 * characters go to KeyTarget. Handlers run in the middle of these paths and may free controls, so
 * a window used again after such a call is watched by a tracker.
 */
#include "controls/NativeBridge.h"

#include <functional>
#include <type_traits>

#include "controls/Application.h"
#include "controls/Forms.h"

namespace {
// In the Win32 numbering the eight edge and corner codes run from 10 to 17 without a break, so one
// range test covers them.
bool IsSizingCode(LRESULT Hit) { return Hit >= HTLEFT && Hit <= HTBOTTOMRIGHT; }

WPARAM KeysFromShift(TShiftState Shift) {
  WPARAM keys = 0;
  if (Shift.Contains(ssShift)) keys |= MK_SHIFT;
  if (Shift.Contains(ssCtrl)) keys |= MK_CONTROL;
  if (Shift.Contains(ssLeft)) keys |= MK_LBUTTON;
  if (Shift.Contains(ssRight)) keys |= MK_RBUTTON;
  if (Shift.Contains(ssMiddle)) keys |= MK_MBUTTON;
  return keys;
}

Cardinal ButtonMessage(TMouseButton Button, bool Down, bool Double) {
  switch (Button) {
    case mbLeft:
      return Down ? (Double ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
    case mbRight:
      return Down ? (Double ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
    default:
      return Down ? (Double ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
  }
}

TCursor SizingCursor(LRESULT Hit) {
  switch (Hit) {
    case HTLEFT:
    case HTRIGHT:
      return crSizeWE;
    case HTTOP:
    case HTBOTTOM:
      return crSizeNS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
      return crSizeNWSE;
    // Only the top right and bottom left corners are left for this branch, as CursorAt calls here
    // only after IsSizingCode has said yes.
    default:
      return crSizeNESW;
  }
}

Cardinal KeyMessage(Word Key, TShiftState Shift, bool Down) {
  // The test of the key itself makes Alt a system key whatever Shift holds at that moment.
  if (Shift.Contains(ssAlt) || Key == VK_MENU) return Down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
  return Down ? WM_KEYDOWN : WM_KEYUP;
}
}  // namespace

template <auto Handler, class... A>
auto TNativeBridge::Enter(A&&... Args) {
  using TResult = std::invoke_result_t<decltype(Handler), TNativeBridge*, A...>;
  try {
    return std::invoke(Handler, this, std::forward<A>(Args)...);
  } catch (const std::exception& E) {
    Application->HandleException(E);
    if constexpr (!std::is_void_v<TResult>) return TResult{};
  }
}

void TNativeBridge::NativeUpdate() { Enter<&TNativeBridge::Update>(); }
void TNativeBridge::NativeConfigure(const TRect& ScreenBounds) {
  Enter<&TNativeBridge::Configure>(ScreenBounds);
}
void TNativeBridge::NativeStateChanged(TWindowState State) { Enter<&TNativeBridge::StateChanged>(State); }
void TNativeBridge::NativeActivate(bool Active) { Enter<&TNativeBridge::Activate>(Active); }
void TNativeBridge::NativeMouseMove(TPoint Client, TShiftState Shift) {
  Enter<&TNativeBridge::MouseMove>(Client, Shift);
}
void TNativeBridge::NativeMouseDown(TMouseButton Button, TPoint Client, TShiftState Shift, bool Double) {
  Enter<&TNativeBridge::MouseDown>(Button, Client, Shift, Double);
}
void TNativeBridge::NativeMouseUp(TMouseButton Button, TPoint Client, TShiftState Shift) {
  Enter<&TNativeBridge::MouseUp>(Button, Client, Shift);
}
void TNativeBridge::NativeMouseLeave() { Enter<&TNativeBridge::MouseLeave>(); }
TCursor TNativeBridge::NativeCursorAt(TPoint Client) { return Enter<&TNativeBridge::CursorAt>(Client); }
void TNativeBridge::NativeKeyDown(Word Key, TShiftState Shift, bool Repeat) {
  Enter<&TNativeBridge::KeyDown>(Key, Shift, Repeat);
}
void TNativeBridge::NativeKeyUp(Word Key, TShiftState Shift) { Enter<&TNativeBridge::KeyUp>(Key, Shift); }
void TNativeBridge::NativeChar(Char C) { Enter<&TNativeBridge::CharTyped>(C); }
void TNativeBridge::NativeImePreedit(const String& Text, Integer Cursor) {
  Enter<&TNativeBridge::ImePreedit>(Text, Cursor);
}
void TNativeBridge::NativeCloseRequest() { Enter<&TNativeBridge::CloseRequest>(); }
void TNativeBridge::NativeFullScreenChanged(bool FullScreen) {
  Enter<&TNativeBridge::FullScreenChanged>(FullScreen);
}
cairo_surface_t* TNativeBridge::NativeBackBuffer() { return FForm.BackBuffer(); }
std::vector<TAccessibleNode> TNativeBridge::NativeAccessibleNodes() {
  return Enter<&TNativeBridge::AccessibleNodes>();
}
bool TNativeBridge::NativeAccessibleAction(TAccessibleId Id, Integer Index) {
  return Enter<&TNativeBridge::AccessibleAction>(Id, Index);
}
bool TNativeBridge::NativeAccessibleReplaceText(TAccessibleId Id, Integer Start, Integer End, const String& Text) {
  return Enter<&TNativeBridge::AccessibleReplaceText>(Id, Start, End, Text);
}
bool TNativeBridge::NativeAccessibleSelect(TAccessibleId Id, Integer Start, Integer End) {
  return Enter<&TNativeBridge::AccessibleSelect>(Id, Start, End);
}
void TNativeBridge::NativeSettingsChanged() { Enter<&TNativeBridge::SettingsChanged>(); }

void TNativeBridge::SettingsChanged() {
  // The function calls itself through the captured reference, so tell must outlive the whole walk.
  // A window hears the message before its children, and the child count is read again on each step
  // because a handler may change it.
  std::function<void(TWinControl*)> tell = [&tell](TWinControl* w) {
    w->Perform(WM_SETTINGCHANGE, 0, 0);
    for (Integer i = 0; i < w->ControlCount(); ++i) {
      if (auto* child = dynamic_cast<TWinControl*>(w->Controls(i))) tell(child);
    }
  };
  tell(&FForm);
  FForm.Invalidate();
}

void TNativeBridge::Update() {
  // The form updates first, so that the tracker looks at the state this update leaves.
  FForm.UpdateWindow();
  FAccessibility.Refresh();
}

std::vector<TAccessibleNode> TNativeBridge::AccessibleNodes() {
  std::vector<TAccessibleNode> nodes = DescribeForm(FForm);
  FAccessibility.Seen(nodes);
  return nodes;
}

bool TNativeBridge::AccessibleAction(TAccessibleId Id, Integer Index) {
  // An Id is looked up afresh on each request, since the control may have gone after its node was
  // described. No control found answers false; the two methods below do the same.
  TControl* control = FindAccessibleControl(FForm, Id);
  return control && control->DoAccessibleAction(Index);
}

bool TNativeBridge::AccessibleReplaceText(TAccessibleId Id, Integer Start, Integer End, const String& Text) {
  TControl* control = FindAccessibleControl(FForm, Id);
  return control && control->ReplaceAccessibleText(Start, End, Text);
}

bool TNativeBridge::AccessibleSelect(TAccessibleId Id, Integer Start, Integer End) {
  TControl* control = FindAccessibleControl(FForm, Id);
  return control && control->SelectAccessibleText(Start, End);
}

void TNativeBridge::Configure(const TRect& ScreenBounds) { FForm.TakeBounds(ScreenBounds); }

void TNativeBridge::StateChanged(TWindowState State) { FForm.FollowState(State); }

void TNativeBridge::Activate(bool Active) {
  // A repeated report of the same state stops here, so the form hears only of real changes.
  if (Active == FForm.Active()) return;
  if (Active) {
    FForm.Activate();
  } else {
    FForm.Deactivate();
  }
}

// Goes down one level at a time: asks the window for a child at the point, converts the point to
// that child through screen coordinates, and ends where no windowed child answers. If a child's
// client area starts at (10, 20) in the form, the form's (15, 50) becomes (5, 30) before the child
// is asked.
TWinControl* TNativeBridge::WindowAt(TPoint Client) const {
  TWinControl* w = &FForm;
  TPoint p = Client;
  for (;;) {
    auto* child = dynamic_cast<TWinControl*>(w->ControlAtPos(p, false, true, false));
    if (!child) return w;
    p = child->ScreenToClient(w->ClientToScreen(p));
    w = child;
  }
}

TControl* TNativeBridge::MouseTarget(TPoint Client) const {
  TControl* c = FForm.ControlAtPos(Client, true, true, true);
  return c ? c : &FForm;
}

LRESULT TNativeBridge::HitTest(TWinControl* Window, TPoint Client) const {
  TPoint screen = FForm.ClientToScreen(Client);
  // The hit test takes its point in screen coordinates, unlike the mouse messages from SendMouse,
  // which carry the target's client coordinates.
  return Window->Perform(WM_NCHITTEST, 0, MakeLParam(screen.X, screen.Y));
}

TControl* TNativeBridge::CaptureOnForm() const {
  TControl* capture = GetCaptureControl();
  // A capture held on another form counts as none, so this form's input goes to its own controls.
  return capture && capture->ParentForm() == &FForm ? capture : nullptr;
}

TWinControl* TNativeBridge::KeyTarget() const {
  return FForm.ActiveControl() ? FForm.ActiveControl() : &FForm;
}

void TNativeBridge::SendMouse(TControl* Target, Cardinal Msg, TPoint Client, WPARAM Keys) {
  // While a control holds the capture the pointer may be outside it, so these coordinates can be
  // negative or beyond its size.
  TPoint local = Target->ScreenToClient(FForm.ClientToScreen(Client));
  Target->Perform(Msg, Keys, MakeLParam(local.X, local.Y));
}

void TNativeBridge::MouseMove(TPoint Client, TShiftState Shift) {
  FForm.SetMouseControl(MouseTarget(Client));
  TControl* capture = CaptureOnForm();
  SendMouse(capture ? capture : WindowAt(Client), WM_MOUSEMOVE, Client, KeysFromShift(Shift));
}

bool TNativeBridge::MouseActivate(TWinControl* Window, TMouseButton Button, TPoint Client, TShiftState Shift,
                                  LRESULT Hit) {
  TComponentTracker alive(Window);
  TPoint at = Window->ScreenToClient(FForm.ClientToScreen(Client));
  TMouseActivate answer = Window->DoMouseActivate(Button, Shift, at.X, at.Y, static_cast<Integer>(Hit));
  // The handler may have freed the window, and then the press must go no further. Of the answers,
  // only the two that eat the press stop it.
  return alive.Alive() && answer != maActivateAndEat && answer != maNoActivateAndEat;
}

// The order matters. A capture takes the press at once, with no hit test and no change of focus.
// Then the form's frame is served, then an inactive form's window may refuse the press, then the
// focus moves, and only then does the button message go out, so that the control handles it
// already focused.
void TNativeBridge::MouseDown(TMouseButton Button, TPoint Client, TShiftState Shift, bool Double) {
  FForm.SetMouseControl(MouseTarget(Client));
  WPARAM keys = KeysFromShift(Shift);
  if (TControl* capture = CaptureOnForm()) {
    SendMouse(capture, ButtonMessage(Button, true, Double), Client, keys);
    return;
  }
  TWinControl* window = WindowAt(Client);
  LRESULT hit = HitTest(window, Client);
  // Only the form's own answers can start a move or a resize; a child that reports a frame code
  // still gets an ordinary press.
  if (window == &FForm) {
    TNativeWindow* native = FForm.NativeWindow();
    TPoint screen = FForm.ClientToScreen(Client);
    // A press of any button on the caption ends here, though only the left one starts a move.
    if (hit == HTCAPTION) {
      if (Button == mbLeft && native) native->BeginMoveDrag(screen, Button);
      return;
    }
    if (IsSizingCode(hit)) {
      // A maximised window has no edges to drag.
      if (Button == mbLeft && native && FForm.WindowState() != wsMaximized) {
        native->BeginResizeDrag(static_cast<Integer>(hit), screen, Button);
      }
      return;
    }
    if (hit != HTCLIENT) return;
  }
  if (!FForm.Active() && !MouseActivate(window, Button, Client, Shift, hit)) return;
  if (window != &FForm && window->CanFocus() && FForm.ActiveControl() != window) {
    // Moving the focus can run handlers that free the window, so it is checked before the message
    // is sent to it.
    TComponentTracker alive(window);
    window->SetFocus();
    if (!alive.Alive()) return;
  }
  SendMouse(window, ButtonMessage(Button, true, Double), Client, keys);
}

void TNativeBridge::MouseUp(TMouseButton Button, TPoint Client, TShiftState Shift) {
  TControl* capture = CaptureOnForm();
  SendMouse(capture ? capture : WindowAt(Client), ButtonMessage(Button, false, false), Client,
            KeysFromShift(Shift));
}

void TNativeBridge::MouseLeave() { FForm.SetMouseControl(nullptr); }

TCursor TNativeBridge::CursorAt(TPoint Client) {
  TWinControl* window = WindowAt(Client);
  LRESULT hit = HitTest(window, Client);
  // A maximised form shows no sizing arrows, in step with MouseDown, which starts no resize there.
  if (window == &FForm && IsSizingCode(hit)) {
    return FForm.WindowState() != wsMaximized ? SizingCursor(hit) : crDefault;
  }
  if (window == &FForm && hit != HTCLIENT) return crDefault;
  // Starts at the innermost control and climbs through the parents. At each one its own cursor
  // comes before that of its class, and the first that is not crDefault wins: a label with
  // neither, on a parent set to crSizeWE, shows crSizeWE.
  for (TControl* c = FForm.ControlAtPos(Client, false, true, true); c; c = c->Parent()) {
    TCursor cursor = c->Cursor() != crDefault ? c->Cursor() : c->ClassCursor();
    if (cursor != crDefault) return cursor;
  }
  return crDefault;
}

void TNativeBridge::KeyDown(Word Key, TShiftState Shift, bool Repeat) {
  // Tab moves the focus, backwards with Shift. With Ctrl or Alt, or when there is no next control,
  // it goes on as an ordinary key and its character is not swallowed.
  if (Key == VK_TAB && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt)) {
    if (TWinControl* next = FForm.FindNextControl(FForm.ActiveControl(), !Shift.Contains(ssShift))) {
      // Without this the tab character that follows would be typed into the control that has just
      // got the focus.
      FSwallowTabChar = true;
      FForm.FocusControl(next);
      return;
    }
  }
  KeyTarget()->Perform(KeyMessage(Key, Shift, true), Key, MakeKeyData(Shift, Repeat));
}

void TNativeBridge::KeyUp(Word Key, TShiftState Shift) {
  KeyTarget()->Perform(KeyMessage(Key, Shift, false), Key, MakeKeyData(Shift, false));
}

void TNativeBridge::CharTyped(Char C) {
  bool swallow = FSwallowTabChar && C == u'\t';
  // Cleared by whatever character comes next, so a Tab swallows one tab character at most and
  // never a later one.
  FSwallowTabChar = false;
  if (swallow) return;
  KeyTarget()->Perform(WM_CHAR, C, 0);
}

void TNativeBridge::ImePreedit(const String& Text, Integer Cursor) {
  if (TWinControl* focused = FForm.ActiveControl()) {
    // Only the address of Text travels in the message, so a receiver that needs it after the call
    // must keep a copy.
    focused->Perform(CM_IMEPREEDIT, static_cast<WPARAM>(Cursor), reinterpret_cast<LPARAM>(&Text));
  }
}

void TNativeBridge::CloseRequest() { FForm.Perform(WM_CLOSE, 0, 0); }

void TNativeBridge::FullScreenChanged(bool FullScreen) { FForm.TakeFullScreen(FullScreen); }

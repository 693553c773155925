#include "controls/Forms.h"

#include <cairo.h>

#include <cstdlib>

#include "controls/WinApi.h"
#include "core/TypInfo.h"

TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {
void DoneApplication() {
  delete Application;
  Application = nullptr;
  delete Screen;
  Screen = nullptr;
}

const bool gApplicationCreated = [] {
  Application = new TApplication(nullptr);
  Screen = new TScreen(nullptr);
  std::atexit(DoneApplication);
  return true;
}();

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
    case mbLeft: return Down ? (Double ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP;
    case mbRight: return Down ? (Double ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN) : WM_RBUTTONUP;
    default: return Down ? (Double ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN) : WM_MBUTTONUP;
  }
}

// Takes out of Region what opaque native views of Parent's windowed
// children cover (in the form's client coordinates): the screen shows them
// there, not the form's pixels.
void ExcludeNativeViews(const TWinControl* Parent, cairo_region_t* Region) {
  for (Integer i = 0; i < Parent->ControlCount(); ++i) {
    auto* child = dynamic_cast<const TWinControl*>(Parent->Controls(i));
    if (!child || !child->Visible()) continue;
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

TCursor SizingCursor(LRESULT Hit) {
  switch (Hit) {
    case HTLEFT:
    case HTRIGHT: return crSizeWE;
    case HTTOP:
    case HTBOTTOM: return crSizeNS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return crSizeNWSE;
    default: return crSizeNESW;
  }
}
}  // namespace

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
  SetBounds(0, 0, 320, 240);
  SetVisibleQuietly(false);
}

TCustomForm::~TCustomForm() {
  Destroying();
  DestroyChildren();
  if (GetCaptureControl() && GetCaptureControl()->ParentForm() == this) SetCaptureControl(nullptr);
  FNative.reset();
  if (FBackBuffer) cairo_surface_destroy(FBackBuffer);
  if (FDamage) cairo_region_destroy(FDamage);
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
  switch (Message.WParam & 0xFFF0) {
    case SC_MAXIMIZE:
      ApplyState(FFromNative ? FNativeState : wsMaximized, FFromNative);
      break;
    case SC_MINIMIZE:
      ApplyState(wsMinimized, FFromNative);
      break;
    case SC_RESTORE:
      if (FFromNative) {
        ApplyState(FNativeState, true);
      } else {
        ApplyState(FWindowState == wsMinimized ? FStateBeforeMinimize : wsNormal, false);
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
  return FWindowState == wsNormal || !FHasRestoreBounds ? BoundsRect() : FRestoreBounds;
}

void TCustomForm::SetWindowState(TWindowState Value) { ApplyState(Value, false); }

void TCustomForm::ApplyState(TWindowState Value, bool FromNative) {
  if (FWindowState == Value) return;
  TWindowState old = FWindowState;
  if (old == wsNormal) {
    FRestoreBounds = BoundsRect();
    FHasRestoreBounds = true;
  }
  if (Value == wsMinimized) FStateBeforeMinimize = old;
  FWindowState = Value;
  if (FNative && Visible() && !FromNative) {
    FNativeState = Value;
    if (old == wsMinimized) {
      FNative->Restore();
      if (Value == wsMaximized && FStateBeforeMinimize != wsMaximized) FNative->Maximize();
      if (Value == wsNormal && FStateBeforeMinimize == wsMaximized) FNative->Restore();
    } else if (Value == wsMaximized) {
      FNative->Maximize();
    } else if (Value == wsMinimized) {
      FNative->Minimize();
    } else {
      FNative->Restore();
    }
    if (Value == wsNormal && old == wsMaximized && FHasRestoreBounds) SetBoundsRect(FRestoreBounds);
  }
  SendSize();
}

void TCustomForm::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  if (FWindowState == wsMaximized && !FFromNative && FNative) {
    // The window stays maximised; the bounds are where it restores to.
    FRestoreBounds = Bounds(ALeft, ATop, AWidth, AHeight);
    FHasRestoreBounds = true;
    return;
  }
  Integer oldW = Width(), oldH = Height();
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FNative && !FFromNative) FNative->SetBounds(BoundsRect());
  if (Width() != oldW || Height() != oldH) {
    EnsureBackBuffer();
    if (HandleAllocated() && !ComponentState().Contains(csLoading)) SendSize();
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
  if (!FFormState.Contains(fsVisible)) PlaceOnScreen();
  FFormState.Include(fsVisible);
  FNative->SetBounds(BoundsRect());
  SetVisibleQuietly(true);
  EnsureBackBuffer();
  FNative->Show(true);
  if (FWindowState != wsNormal) {
    TWindowState wanted = FWindowState;
    FWindowState = wsNormal;
    ApplyState(wanted, false);
  }
  Activate();
  BroadcastShowing();
  InvalidateRect(Rect(0, 0, Width(), Height()));
}

void TCustomForm::BroadcastShowing() {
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
  SetBounds((screen.cx - Width()) / 2, (screen.cy - Height()) / 2, Width(), Height());
}

void TCustomForm::CreateWnd() {
  inherited::CreateWnd();
  FNative = Backend().CreateWindow(*this);
  FNative->SetTitle(GetText());
}

void TCustomForm::Activate() {
  FActive = true;
  if (!FActiveControl) {
    if (TWinControl* first = FindNextControl(nullptr, true)) {
      FocusControl(first);
      return;
    }
  }
  if (FActiveControl) FActiveControl->Perform(WM_SETFOCUS, 0, 0);
}

void TCustomForm::FocusControl(TWinControl* Control) {
  if (Control == this) Control = nullptr;
  if (Control == FActiveControl) {
    if (Control && FActive) Control->Perform(WM_SETFOCUS, 0, 0);
    return;
  }
  TWinControl* old = FActiveControl;
  FActiveControl = Control;
  if (Control) Control->FreeNotification(this);
  if (old && FActive) old->Perform(WM_KILLFOCUS, reinterpret_cast<WPARAM>(Control), 0);
  if (old) old->Perform(CM_EXIT, 0, 0);
  if (Control && FActiveControl == Control) Control->Perform(CM_ENTER, 0, 0);
  if (Control && FActiveControl == Control && FActive) Control->Perform(WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
}

void TCustomForm::Show() {
  SetVisible(true);
}

TModalResult TCustomForm::ShowModal() {
  FFormState.Include(fsModal);
  FModalResult = mrNone;
  try {
    Show();
    while (FModalResult == mrNone && !Application->Terminated()) {
      if (!Backend().HandleMessage()) break;
    }
  } catch (...) {
    FFormState.Exclude(fsModal);
    throw;
  }
  FFormState.Exclude(fsModal);
  Hide();
  return FModalResult;
}

void TCustomForm::Close() {
  if (FFormState.Contains(fsModal)) {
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

void TCustomForm::ControlRemoved(TControl* AControl) {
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

void TCustomForm::EnsureBackBuffer() {
  if (!FNative) return;
  Integer scale = FNative->ScaleFactor();
  Integer w = std::max(1, Width()) * scale, h = std::max(1, Height()) * scale;
  if (FBackBuffer && cairo_image_surface_get_width(FBackBuffer) == w &&
      cairo_image_surface_get_height(FBackBuffer) == h) {
    return;
  }
  if (FBackBuffer) cairo_surface_destroy(FBackBuffer);
  FBackBuffer = FNative->CreateBackBuffer(w, h);
  cairo_surface_set_device_scale(FBackBuffer, scale, scale);
  InvalidateRect(Rect(0, 0, Width(), Height()));
}

void TCustomForm::InvalidateRect(const TRect& R) {
  if (!FNative || !Visible()) return;
  TRect area = R.Intersect(Rect(0, 0, Width(), Height()));
  if (area.IsEmpty()) return;
  if (!FDamage) FDamage = cairo_region_create();
  cairo_rectangle_int_t r{area.Left, area.Top, area.Width(), area.Height()};
  cairo_region_union_rectangle(FDamage, &r);
  if (!FUpdateScheduled) {
    FUpdateScheduled = true;
    FNative->ScheduleUpdate();
  }
}

void TCustomForm::UpdateWindow() {
  FUpdateScheduled = false;
  if (!FBackBuffer || !FDamage || cairo_region_is_empty(FDamage) || FWindowState == wsMinimized) return;
  cairo_region_t* damage = FDamage;
  FDamage = nullptr;
  ExcludeNativeViews(this, damage);
  cairo_t* cr = cairo_create(FBackBuffer);
  int n = cairo_region_num_rectangles(damage);
  try {
    for (int i = 0; i < n; ++i) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(damage, i, &r);
      PaintTree(cr, Bounds(r.x, r.y, r.width, r.height));
    }
  } catch (...) {
    cairo_destroy(cr);
    cairo_region_destroy(damage);
    throw;
  }
  cairo_destroy(cr);
  cairo_surface_flush(FBackBuffer);
  for (int i = 0; i < n; ++i) {
    cairo_rectangle_int_t r;
    cairo_region_get_rectangle(damage, i, &r);
    FNative->Present(Bounds(r.x, r.y, r.width, r.height));
  }
  cairo_region_destroy(damage);
}

void TCustomForm::PresentArea(const TRect& Area) {
  if (FNative) FNative->Present(Area);
}

void TCustomForm::PaintWindow(HDC DC) {
  TColor c = ColorToRGB(Color());
  cairo_t* cr = DC->Cairo();
  cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
  cairo_paint(cr);
}

TWinControl* TCustomForm::WindowAt(TPoint Client) const {
  const TWinControl* w = this;
  TPoint p = Client;
  for (;;) {
    TControl* c = w->ControlAtPos(p, false, true, false);
    auto* child = dynamic_cast<TWinControl*>(c);
    if (!child) return const_cast<TWinControl*>(w);
    p = child->ScreenToClient(w->ClientToScreen(p));
    w = child;
  }
}

TControl* TCustomForm::MouseTarget(TPoint Client) const {
  TControl* c = ControlAtPos(Client, true, true, true);
  return c ? c : const_cast<TCustomForm*>(this);
}

namespace {
// A control that shows hints shows its own, or the nearest parent's.
String HintFor(const TControl* Control) {
  if (!Control || !Control->ShowHint()) return {};
  for (const TControl* c = Control; c; c = c->Parent()) {
    if (!c->Hint().empty()) return c->Hint();
  }
  return {};
}
}  // namespace

void TCustomForm::SetMouseControl(TControl* Control) {
  if (Control == FMouseControl) return;
  TControl* old = FMouseControl;
  FMouseControl = Control;
  if (FNative) FNative->SetHint(HintFor(Control));
  if (Control) Control->FreeNotification(this);
  if (old) old->Perform(CM_MOUSELEAVE, 0, 0);
  if (Control && FMouseControl == Control) Control->Perform(CM_MOUSEENTER, 0, 0);
}

void TCustomForm::SendMouse(TControl* Target, Cardinal Msg, TPoint Client, WPARAM Keys) {
  TPoint local = Target->ScreenToClient(ClientToScreen(Client));
  Target->Perform(Msg, Keys, MakeLParam(local.X, local.Y));
}

void TCustomForm::NativeUpdate() {
  Application->Guard([this] { UpdateWindow(); });
}

void TCustomForm::NativeConfigure(const TRect& ScreenBounds) {
  Application->Guard([&] {
    FFromNative = true;
    try {
      SetBounds(ScreenBounds.Left, ScreenBounds.Top, ScreenBounds.Width(), ScreenBounds.Height());
      // The bounds may be unchanged while the scale factor changed.
      EnsureBackBuffer();
    } catch (...) {
      FFromNative = false;
      throw;
    }
    FFromNative = false;
  });
}

void TCustomForm::NativeStateChanged(TWindowState State) {
  Application->Guard([&] {
    FNativeState = State;
    if (State == FWindowState) return;
    FFromNative = true;
    try {
      if (State == wsMinimized) {
        ApplyState(wsMinimized, true);
      } else if (FWindowState == wsMinimized || State == wsNormal) {
        Perform(WM_SYSCOMMAND, SC_RESTORE, 0);
      } else {
        Perform(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
      }
    } catch (...) {
      FFromNative = false;
      throw;
    }
    FFromNative = false;
  });
}

void TCustomForm::NativeActivate(bool Active) {
  Application->Guard([&] {
    if (Active == FActive) return;
    if (Active) {
      Activate();
    } else {
      FActive = false;
      if (FActiveControl) FActiveControl->Perform(WM_KILLFOCUS, 0, 0);
    }
  });
}

void TCustomForm::NativeMouseMove(TPoint Client, TShiftState Shift) {
  Application->Guard([&] {
    SetMouseControl(MouseTarget(Client));
    TControl* capture = GetCaptureControl();
    TControl* target = capture && capture->ParentForm() == this ? capture : WindowAt(Client);
    SendMouse(target, WM_MOUSEMOVE, Client, KeysFromShift(Shift));
  });
}

void TCustomForm::NativeMouseDown(TMouseButton Button, TPoint Client, TShiftState Shift, bool Double) {
  Application->Guard([&] {
    SetMouseControl(MouseTarget(Client));
    WPARAM keys = KeysFromShift(Shift);
    TControl* capture = GetCaptureControl();
    if (capture && capture->ParentForm() == this) {
      SendMouse(capture, ButtonMessage(Button, true, Double), Client, keys);
      return;
    }
    TWinControl* window = WindowAt(Client);
    TPoint screen = ClientToScreen(Client);
    LRESULT hit = window->Perform(WM_NCHITTEST, 0, MakeLParam(screen.X, screen.Y));
    if (window == this) {
      if (hit == HTCAPTION) {
        if (Button == mbLeft && FNative) FNative->BeginMoveDrag(screen, Button);
        return;
      }
      if (IsSizingCode(hit)) {
        // A maximised window has no edges to drag.
        if (Button == mbLeft && FNative && FWindowState != wsMaximized) {
          FNative->BeginResizeDrag(static_cast<Integer>(hit), screen, Button);
        }
        return;
      }
      if (hit != HTCLIENT) return;
    } else if (window->CanFocus() && FActiveControl != window) {
      TComponentTracker alive(window);
      window->SetFocus();
      if (!alive.Alive()) return;
    }
    SendMouse(window, ButtonMessage(Button, true, Double), Client, keys);
  });
}

void TCustomForm::NativeMouseUp(TMouseButton Button, TPoint Client, TShiftState Shift) {
  Application->Guard([&] {
    TControl* capture = GetCaptureControl();
    TControl* target = capture && capture->ParentForm() == this ? capture : WindowAt(Client);
    SendMouse(target, ButtonMessage(Button, false, false), Client, KeysFromShift(Shift));
  });
}

void TCustomForm::NativeMouseLeave() {
  Application->Guard([&] { SetMouseControl(nullptr); });
}

TCursor TCustomForm::NativeCursorAt(TPoint Client) {
  TCursor result = crDefault;
  Application->Guard([&] {
    TWinControl* window = WindowAt(Client);
    TPoint screen = ClientToScreen(Client);
    LRESULT hit = window->Perform(WM_NCHITTEST, 0, MakeLParam(screen.X, screen.Y));
    if (window == this && IsSizingCode(hit)) {
      if (FWindowState != wsMaximized) result = SizingCursor(hit);
      return;
    }
    if (window == this && hit != HTCLIENT) return;
    for (TControl* c = ControlAtPos(Client, false, true, true); c; c = c->Parent()) {
      TCursor cursor = c->Cursor() != crDefault ? c->Cursor() : c->ClassCursor();
      if (cursor != crDefault) {
        result = cursor;
        return;
      }
    }
  });
  return result;
}

void TCustomForm::NativeKeyDown(Word Key, TShiftState Shift, bool Repeat) {
  Application->Guard([&] {
    if (Key == VK_TAB && !Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt)) {
      if (TWinControl* next = FindNextControl(FActiveControl, !Shift.Contains(ssShift))) {
        // Navigation takes the key: its tab character goes nowhere.
        FSwallowTabChar = true;
        FocusControl(next);
        return;
      }
    }
    TWinControl* target = FActiveControl ? FActiveControl : this;
    Cardinal msg = Shift.Contains(ssAlt) || Key == VK_MENU ? WM_SYSKEYDOWN : WM_KEYDOWN;
    target->Perform(msg, Key, MakeKeyData(Shift, Repeat));
  });
}

void TCustomForm::NativeKeyUp(Word Key, TShiftState Shift) {
  Application->Guard([&] {
    TWinControl* target = FActiveControl ? FActiveControl : this;
    Cardinal msg = Shift.Contains(ssAlt) || Key == VK_MENU ? WM_SYSKEYUP : WM_KEYUP;
    target->Perform(msg, Key, MakeKeyData(Shift, false));
  });
}

void TCustomForm::NativeChar(Char C) {
  Application->Guard([&] {
    bool swallow = FSwallowTabChar && C == u'\t';
    FSwallowTabChar = false;
    if (swallow) return;
    TWinControl* target = FActiveControl ? FActiveControl : this;
    target->Perform(WM_CHAR, C, 0);
  });
}

void TCustomForm::NativeImePreedit(const String& Text, Integer Cursor) {
  Application->Guard([&] {
    if (FActiveControl) {
      FActiveControl->Perform(CM_IMEPREEDIT, static_cast<WPARAM>(Cursor), reinterpret_cast<LPARAM>(&Text));
    }
  });
}

void TCustomForm::NativeCloseRequest() {
  Application->Guard([&] { Perform(WM_CLOSE, 0, 0); });
}

cairo_surface_t* TCustomForm::NativeBackBuffer() { return FBackBuffer; }

Integer TScreen::Width() const { return Backend().ScreenSize().cx; }
Integer TScreen::Height() const { return Backend().ScreenSize().cy; }

namespace {
std::vector<std::function<void()>>& Initializers() {
  static std::vector<std::function<void()>> list;
  return list;
}
}  // namespace

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() {
  Destroying();
  // Forms go first, while the backend they use still exists.
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
}

void TApplication::RegisterInitializer(std::function<void()> Init) { Initializers().push_back(std::move(Init)); }

void TApplication::Initialize() {
  if (FInitialized) return;
  FInitialized = true;
  for (auto& init : Initializers()) init();
}

void TApplication::Run() {
  if (!FMainForm) return;
  Guard([this] { FMainForm->Show(); });
  while (!FTerminated && FMainForm) {
    if (!Backend().HandleMessage()) break;
  }
}

void TApplication::SetIcon(const std::vector<std::vector<std::uint8_t>>& PngImages) {
  Backend().SetApplicationIcon(PngImages);
}

void TApplication::Terminate() {
  FTerminated = true;
  Backend().Post([] {});
}

void TApplication::ProcessMessages() { Backend().ProcessMessages(); }

void TApplication::HandleException(const std::exception& E) {
  String text;
  if (auto* e = dynamic_cast<const Exception*>(&E)) {
    text = e->Message();
  } else {
    text = FromUtf8(E.what());
  }
  TNativeWindow* owner = FMainForm ? FMainForm->NativeWindow() : nullptr;
  Backend().MessageBox(owner, text, FTitle, MB_OK | MB_ICONERROR);
}

void TApplication::Guard(const std::function<void()>& Action) {
  try {
    Action();
  } catch (const std::exception& e) {
    HandleException(e);
  }
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FMainForm) FMainForm = nullptr;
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

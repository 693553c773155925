// What a form's native window reports, turned into the form's messages:
// pointer input to the control under the pointer (or the one that holds
// the capture), presses on the frame to the window manager's moves and
// resizes, keys to the focused control, and the states and bounds the
// window manager gives the window. Every report comes in through one
// guarded entry: an exception that escapes goes to the application, which
// shows it, and the window goes on.
#pragma once

#include "backend/Backend.h"
#include "controls/Accessibility.h"
#include "core/Messages.h"

class TControl;
class TCustomForm;
class TWinControl;

class TNativeBridge final : public INativeWindowSink {
 public:
  explicit TNativeBridge(TCustomForm& Form) : FForm(Form), FAccessibility(Form) {}
  TNativeBridge(const TNativeBridge&) = delete;
  TNativeBridge& operator=(const TNativeBridge&) = delete;

  void NativeUpdate() override;
  void NativeConfigure(const TRect& ScreenBounds) override;
  void NativeStateChanged(TWindowState State) override;
  void NativeActivate(bool Active) override;
  void NativeMouseMove(TPoint Client, TShiftState Shift) override;
  void NativeMouseDown(TMouseButton Button, TPoint Client, TShiftState Shift, bool Double) override;
  void NativeMouseUp(TMouseButton Button, TPoint Client, TShiftState Shift) override;
  void NativeMouseLeave() override;
  TCursor NativeCursorAt(TPoint Client) override;
  void NativeKeyDown(Word Key, TShiftState Shift, bool Repeat) override;
  void NativeKeyUp(Word Key, TShiftState Shift) override;
  void NativeChar(Char C) override;
  void NativeImePreedit(const String& Text, Integer Cursor) override;
  void NativeCloseRequest() override;
  void NativeFullScreenChanged(bool FullScreen) override;
  cairo_surface_t* NativeBackBuffer() override;
  std::vector<TAccessibleNode> NativeAccessibleNodes() override;
  bool NativeAccessibleAction(TAccessibleId Id, Integer Index) override;
  bool NativeAccessibleReplaceText(TAccessibleId Id, Integer Start, Integer End, const String& Text) override;
  bool NativeAccessibleSelect(TAccessibleId Id, Integer Start, Integer End) override;
  void NativeSettingsChanged() override;

 private:
  // The one way in: runs Handler with Args; an exception that escapes it
  // goes to the application, and the answer is then the result type's
  // zero (crDefault for a cursor).
  template <auto Handler, class... A>
  auto Enter(A&&... Args);

  void Configure(const TRect& ScreenBounds);
  void StateChanged(TWindowState State);
  void Activate(bool Active);
  void MouseMove(TPoint Client, TShiftState Shift);
  // A press on an inactive window: the window under it hears of it first
  // (OnMouseActivate) and may eat it. False when the press goes no further.
  bool MouseActivate(TWinControl* Window, TMouseButton Button, TPoint Client, TShiftState Shift, LRESULT Hit);
  void MouseDown(TMouseButton Button, TPoint Client, TShiftState Shift, bool Double);
  void MouseUp(TMouseButton Button, TPoint Client, TShiftState Shift);
  void MouseLeave();
  TCursor CursorAt(TPoint Client);
  void KeyDown(Word Key, TShiftState Shift, bool Repeat);
  void KeyUp(Word Key, TShiftState Shift);
  void CharTyped(Char C);
  void ImePreedit(const String& Text, Integer Cursor);
  void CloseRequest();
  void FullScreenChanged(bool FullScreen);
  // Every windowed control of the form hears WM_SETTINGCHANGE; then the
  // whole form paints again.
  void SettingsChanged();
  void Update();
  std::vector<TAccessibleNode> AccessibleNodes();
  bool AccessibleAction(TAccessibleId Id, Integer Index);
  bool AccessibleReplaceText(TAccessibleId Id, Integer Start, Integer End, const String& Text);
  bool AccessibleSelect(TAccessibleId Id, Integer Start, Integer End);

  // The windowed control at a point of the form, the form itself where
  // no child window is.
  TWinControl* WindowAt(TPoint Client) const;
  // The control that hovers at a point: windowless ones included.
  TControl* MouseTarget(TPoint Client) const;
  // What a window's WM_NCHITTEST says of a point of the form.
  LRESULT HitTest(TWinControl* Window, TPoint Client) const;
  // The control that holds the mouse capture, if it is on this form.
  TControl* CaptureOnForm() const;
  TWinControl* KeyTarget() const;
  void SendMouse(TControl* Target, Cardinal Msg, TPoint Client, WPARAM Keys);

  TCustomForm& FForm;
  // Every update tells the window what changed for assistive technologies.
  TAccessibilityTracker FAccessibility;
  // Tab moved the focus: the tab character that follows goes nowhere.
  bool FSwallowTabChar = false;
};

// Forms: the top-level windows, each shown through a native window of the
// backend. Code that uses forms uses the application and screen objects
// with them, so this header brings those too.
#pragma once

#include <memory>
#include <optional>

#include "controls/Application.h"
#include "controls/Controls.h"
#include "controls/Screen.h"
#include "core/TypInfo.h"
#include "graphics/Handles.h"

class TDragSession;
class TNativeBridge;

enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum TFormStateItem { fsCreating, fsVisible, fsShowing, fsModal, fsActivated };
using TFormState = Set<TFormStateItem>;

ENUM_NAMES(TWindowState, "wsNormal", "wsMinimized", "wsMaximized");
ENUM_NAMES(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
           "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter");

using TModalResult = Integer;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;

class TCustomForm : public TWinControl {
  DECLARE_CLASS(TCustomForm, TWinControl)
 public:
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;
  void Dispatch(TMessage& Message) override;
  void DefaultHandler(TMessage& Message) override;

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value) { FBorderStyle = Value; }
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  Integer PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(Integer Value) { FPixelsPerInch = Value; }
  Integer TextHeight() const { return FTextHeight; }
  void SetTextHeight(Integer Value) { FTextHeight = Value; }
  TFormState FormState() const { return FFormState; }

  TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState Value) { AskState(Value); }
  // The bounds the window goes back to when it is restored.
  TRect RestoreBounds() const;
  // Whether the window covers the whole screen, as its native window
  // reports; its WindowState stays what it was meanwhile.
  bool FullScreen() const { return FFullScreen; }
  void SetFullScreen(bool Value);

  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* Control) { FocusControl(Control); }
  // Moves the keyboard focus to Control (a control of this form).
  void FocusControl(TWinControl* Control);
  bool Active() const { return FActive; }

  void Show();
  // Shows the form modally: returns when ModalResult is set.
  TModalResult ShowModal();
  void Close();
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }

  void SetText(const String& Value) override;
  void SetVisible(bool Value) override;
  bool DescribeAccessible(TAccessibleNode& Node) const override;
  bool Showing() const override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

  // Paints what was invalidated into the back buffer and shows it.
  void UpdateWindow();
  // The window is likely to take State soon (see TNativeWindow::PrepareState).
  void PrepareWindowState(TWindowState State);
  TNativeWindow* NativeWindow() const { return FNative.get(); }
  // The window's pixels at the form's size, made when first wanted after a
  // resize: a size the window only passes through (set and at once
  // maximised) costs no buffer.
  cairo_surface_t* BackBuffer();
  // Shows Area of the back buffer after drawing into it outside painting.
  void PresentArea(const TRect& Area);
  // Moves the pixels in Area (the form's client coordinates) Dx to the
  // right, with what waits to be repainted there, and asks for the strip
  // they leave to be painted: Owner's content scrolled, without painting
  // what only moved. False, with nothing moved, where other controls than
  // Owner show in Area or there are no pixels to move.
  bool ScrollArea(const TRect& Area, Integer Dx, const TControl& Owner);
  // Drags from the form's controls (DragMode dmAutomatic) go through it.
  TDragSession& DragSession() { return *FDragSession; }
  // A control's mouse handling hands its left press, moves, release and
  // lost capture on to the drag session (see TDragSession). False where
  // the drag's events freed Control.
  void DragPressed(TControl& Control, TPoint Client, TShiftState Shift);
  bool DragMoved(TControl& Control, TPoint Client);
  bool DragReleased(TControl& Control, TPoint Client);
  void DragCaptureLost(TControl& Control);
  // The drag session tracks a press or drag of Control's.
  bool DragTracks(const TControl& Control) const;
  // A child control is going away: forget it wherever the form points at it.
  void ControlRemoved(TControl* AControl);

  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  // Every WM_SIZE: the new state; realigns the children unless minimised.
  virtual void Resizing(TWindowState State);
  // The window went into full screen or came out of it.
  virtual void FullScreenChanged() {}
  void PaintWindow(HDC DC) override;
  void InvalidateRect(const TRect& R) override;
  void CreateWnd() override;

 private:
  // What the native window reports comes in through the bridge.
  friend class TNativeBridge;

  void WMNCHitTest(TWMNCHitTest& Message);
  void WMSysCommand(TWMSysCommand& Message);
  void WMSize(TWMSize& Message);
  void WMClose(TMessage& Message);
  void SendSize();
  // Asks for Value: of the native window while it is on screen, which
  // answers with the state it takes; with none to ask, the form takes it.
  void AskState(TWindowState Value);
  // The window is in Value now.
  void TakeState(TWindowState Value);
  // The native window reports State: its answer to AskState, or a change
  // the window manager made by itself, which the form hears of as the
  // system command that would have asked for it.
  void FollowState(TWindowState State);
  // The window manager moved or resized the window (screen bounds).
  void TakeBounds(const TRect& ScreenBounds);
  void TakeFullScreen(bool Value);
  void Activate();
  void Deactivate();
  void BroadcastShowing();
  void PlaceOnScreen();
  bool BackBufferFits() const;
  // The buffer no longer fits: all of the window is to be painted anew.
  void CheckBackBuffer();
  void SetMouseControl(TControl* Control);

  TFormBorderStyle FBorderStyle = bsSizeable;
  TPosition FPosition = poDefaultPosOnly;
  Integer FPixelsPerInch = 96;
  Integer FTextHeight = 13;
  TFormState FFormState;
  // The window's state, as its native window reports it; while the form
  // has no window on screen, as the form was asked.
  TWindowState FWindowState = wsNormal;
  // Where a restore out of minimised goes.
  TWindowState FStateBeforeMinimize = wsNormal;
  std::optional<TRect> FRestoreBounds;
  bool FFullScreen = false;
  // While the form asks its native window for a state: the answer that
  // comes meanwhile is the form's own request, already heard of.
  bool FAskingNative = false;
  // While the form hears of the window manager's change as a system
  // command: the state the window is in.
  std::optional<TWindowState> FFollowing;
  TWinControl* FActiveControl = nullptr;
  bool FActive = false;
  TModalResult FModalResult = mrNone;
  TControl* FMouseControl = nullptr;
  std::unique_ptr<TNativeBridge> FBridge;
  std::unique_ptr<TDragSession> FDragSession;
  std::unique_ptr<TNativeWindow> FNative;
  TSurfacePtr FBackBuffer;
  TRegionPtr FDamage;
  // Pixels moved in the back buffer, shown with the next update.
  TRegionPtr FMoved;
  bool FUpdateScheduled = false;
};

class TForm : public TCustomForm {
  DECLARE_CLASS(TForm, TCustomForm)
 public:
  using TCustomForm::TCustomForm;
};

// Updates the actions of Form's controls (each once), as the application
// does when it goes idle.
void UpdateActions(TComponent* Form);

void RegisterFormsClasses();

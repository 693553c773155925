// Forms (top-level windows), the screen and the application object.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "controls/Controls.h"
#include "core/TypInfo.h"

typedef struct _cairo_region cairo_region_t;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
using TBorderStyle = TFormBorderStyle;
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

ENUM_NAMES(TFormBorderStyle, "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin");
ENUM_NAMES(TWindowState, "wsNormal", "wsMinimized", "wsMaximized");
ENUM_NAMES(TPosition, "poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
           "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter");

using TModalResult = Integer;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;

class TCustomForm : public TWinControl, private INativeWindowSink {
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
  void SetWindowState(TWindowState Value);
  // The bounds the window goes back to when it is restored.
  TRect RestoreBounds() const;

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
  bool Showing() const override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;

  // Paints what was invalidated into the back buffer and shows it.
  void UpdateWindow();
  TNativeWindow* NativeWindow() const { return FNative.get(); }
  cairo_surface_t* BackBuffer() const { return FBackBuffer; }
  // Shows Area of the back buffer after drawing into it outside painting.
  void PresentArea(const TRect& Area);
  // A child control is going away: forget it wherever the form points at it.
  void ControlRemoved(TControl* AControl);

  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  // Every WM_SIZE: the new state; realigns the children unless minimised.
  virtual void Resizing(TWindowState State);
  void PaintWindow(HDC DC) override;
  void InvalidateRect(const TRect& R) override;
  void CreateWnd() override;

 private:
  void WMNCHitTest(TWMNCHitTest& Message);
  void WMSysCommand(TWMSysCommand& Message);
  void WMSize(TWMSize& Message);
  void WMClose(TMessage& Message);
  void SendSize();
  void ApplyState(TWindowState Value, bool FromNative);
  void Activate();
  void BroadcastShowing();
  void PlaceOnScreen();
  void EnsureBackBuffer();
  TControl* MouseTarget(TPoint Client) const;
  TWinControl* WindowAt(TPoint Client) const;
  void SetMouseControl(TControl* Control);
  void SendMouse(TControl* Target, Cardinal Msg, TPoint Client, WPARAM Keys);

  // INativeWindowSink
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
  cairo_surface_t* NativeBackBuffer() override;

  TFormBorderStyle FBorderStyle = bsSizeable;
  TPosition FPosition = poDefaultPosOnly;
  Integer FPixelsPerInch = 96;
  Integer FTextHeight = 13;
  TFormState FFormState;
  TWindowState FWindowState = wsNormal;
  TWindowState FStateBeforeMinimize = wsNormal;
  TRect FRestoreBounds;
  bool FHasRestoreBounds = false;
  bool FFromNative = false;
  TWindowState FNativeState = wsNormal;
  TWinControl* FActiveControl = nullptr;
  bool FActive = false;
  TModalResult FModalResult = mrNone;
  TControl* FMouseControl = nullptr;
  std::unique_ptr<TNativeWindow> FNative;
  cairo_surface_t* FBackBuffer = nullptr;
  cairo_region_t* FDamage = nullptr;
  bool FUpdateScheduled = false;
  bool FSwallowTabChar = false;
};

class TForm : public TCustomForm {
  DECLARE_CLASS(TForm, TCustomForm)
 public:
  using TCustomForm::TCustomForm;
};

class TScreen : public TComponent {
  DECLARE_CLASS(TScreen, TComponent)
 public:
  using TComponent::TComponent;
  // The primary screen's full size.
  Integer Width() const;
  Integer Height() const;
};

class TApplication : public TComponent {
  DECLARE_CLASS(TApplication, TComponent)
 public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  // Runs the registered initialisers (once).
  void Initialize();
  static void RegisterInitializer(std::function<void()> Init);

  bool MainFormOnTaskBar() const { return FMainFormOnTaskBar; }
  void SetMainFormOnTaskBar(bool Value) { FMainFormOnTaskBar = Value; }
  const String& Title() const { return FTitle; }
  void SetTitle(const String& Value) { FTitle = Value; }
  // The program's icon at several sizes (PNG files), for every window and
  // the desktop's task list.
  void SetIcon(const std::vector<std::vector<std::uint8_t>>& PngImages);
  TCustomForm* MainForm() const { return FMainForm; }

  // Creates a form owned by the application; the first one becomes the
  // main form.
  template <class T>
  void CreateForm(T*& Reference) {
    Reference = new T(this);
    if (!FMainForm) FMainForm = Reference;
  }

  // Shows the main form and dispatches until it closes.
  void Run();
  void Terminate();
  bool Terminated() const { return FTerminated; }
  void ProcessMessages();
  // Shows an exception that escaped an event handler; the program goes on.
  void HandleException(const std::exception& E);
  // Calls Action, showing any exception it raises.
  void Guard(const std::function<void()>& Action);

  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  bool FMainFormOnTaskBar = false;
  String FTitle;
  TCustomForm* FMainForm = nullptr;
  bool FTerminated = false;
  bool FInitialized = false;
};

extern TApplication* Application;
extern TScreen* Screen;

void RegisterFormsClasses();

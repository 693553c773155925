// One form on the desktop: an undecorated GtkWindow that shows the form's
// back buffer, turns GDK pointer, focus and window-manager events into the
// form's native events, and carries the form's keyboard and web views.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <memory>

#include "backend/Backend.h"
#include "graphics/Handles.h"

class TGtkAccessibleTree;
class TGtkWebSession;
class TGtkKeyInput;

class TGtkWindow : public TNativeWindow {
 public:
  // Its web views come from WebSession and open what they hand to the
  // desktop with OpenOnDesktop.
  TGtkWindow(INativeWindowSink& Sink, TGtkWebSession& WebSession,
             std::function<bool(const String& Uri)> OpenOnDesktop);
  ~TGtkWindow() override;
  TGtkWindow(const TGtkWindow&) = delete;
  TGtkWindow& operator=(const TGtkWindow&) = delete;

  void SetBounds(const TRect& ScreenBounds) override;
  void SetTitle(const String& Title) override;
  void Show(bool Activate) override;
  void Hide() override;
  void SetState(TWindowState State) override;
  void Present(const TRect& Area) override;
  void ScheduleUpdate() override;
  void BeginMoveDrag(TPoint Screen, TMouseButton Button) override;
  void BeginResizeDrag(Integer HitCode, TPoint Screen, TMouseButton Button) override;
  void SetCursor(TCursor Cursor) override;
  void SetHint(const String& Text) override;
  Integer ScaleFactor() const override;
  cairo_surface_t* CreateBackBuffer(Integer Width, Integer Height) override;
  void SetImeFocus(bool Focused) override;
  void SetImeCursorArea(const TRect& Client) override;
  void ResetIme() override;
  void SetImeInput(TImeInput Input) override;
  std::unique_ptr<TNativeWebView> CreateWebView() override;
  void PreloadWebView(const String& Url) override;
  void SetFullScreen(bool FullScreen) override;
  void PrepareState(TWindowState State) override;
  Integer PopupMenu(TPoint Client, const std::vector<TPopupMenuItem>& Items) override;
  void AccessibleChanged(const std::vector<TAccessibleEvent>& Events) override;
  bool AccessibleWatched() const override;

  GtkWindow* Window() const { return GTK_WINDOW(FWindow.get()); }

 private:
  // Whether this window still exists after a call into the form, which
  // may free it.
  using TLife = std::weak_ptr<int>;
  TLife Life() const { return FLife; }

  // Wayland's SetBounds: the size only, within the output.
  void ResizeOnWayland(Integer Width, Integer Height);
  gboolean Draw(cairo_t* Cairo);
  void RunUpdate();
  void EndGrowWait();
  void GrowWaitTimedOut();
  void CanvasRealized();
  void WindowRealized();
  void ButtonPress(GdkEventButton* Event);
  void ButtonRelease(GdkEventButton* Event);
  void Motion(GdkEventMotion* Event);
  void Leave(GdkEventCrossing* Event);
  void FocusIn(GdkEventFocus* Event);
  void FocusOut(GdkEventFocus* Event);
  void FocusChanged(bool Active);
  // The window may have moved or changed size: tell the form soon.
  void Configured(GdkEventConfigure* Event);
  void Mapped(GdkEvent* Event);
  void ScheduleConfigure();
  void FlushConfigure();
  void MakeSpareBuffer();
  cairo_surface_t* NewBackBuffer(Integer Width, Integer Height);
  void StateChanged(GdkEventWindowState* Event);
  // The window is in State: tells the form, unless it was told already.
  void Report(TWindowState State);
  void ReportFullScreen(bool FullScreen);
  void CloseRequested(GdkEvent* Event);
  void ScaleChanged(GParamSpec* Property);
  // The caret's blinking or the screen's font options changed.
  void DesktopSettingChanged(GParamSpec* Property);
  // Places a web view over the canvas at its bounds.
  gboolean PlaceChild(GtkWidget* Child, GdkRectangle* Allocation);
  // A click on the form takes the keyboard back from a web view.
  void TakeKeyboard();

  INativeWindowSink& FSink;
  TGtkWebSession& FWebSession;
  const std::function<bool(const String& Uri)> FOpenOnDesktop;
  std::shared_ptr<int> FLife = std::make_shared<int>(0);
  // Our own references keep every widget we point at alive until we go,
  // whatever GTK does with the window meanwhile.
  TGObjectPtr<GtkWidget> FWindow;
  TGObjectPtr<GtkWidget> FOverlay;
  TGObjectPtr<GtkWidget> FCanvas;
  // Where the desktop's settings come from; they outlive every window.
  GtkSettings* FSettings = nullptr;
  GdkScreen* FScreen = nullptr;
  std::unique_ptr<TGtkKeyInput> FKeyInput;
  // The form's controls for assistive technologies, under the canvas.
  std::unique_ptr<TGtkAccessibleTree> FAccessible;
  std::map<TCursor, TGObjectPtr<GdkCursor>> FCursors;
  TCursor FCursor = crDefault;
  guint FUpdateSource = 0;
  guint FConfigureSource = 0;
  // The bounds the form and the window manager agree on.
  TRect FBounds;
  // The state the form was last told: the answer to its request, or what
  // the window manager last changed.
  TWindowState FState = wsNormal;
  // Likewise whether the window covers the screen, apart from FState: the
  // state it comes back to.
  bool FFullScreen = false;
  // While the form hears that the window gained or lost the keyboard.
  bool FActivating = false;
  Integer FScale = 1;
  // The compositor answers state requests when it likes, and places the
  // window itself.
  bool FWayland = false;
  // A back buffer of the size the window takes when maximised, made ahead
  // (PrepareState), until the form asks for one of that size.
  TSurfacePtr FSpareBuffer;
  guint FSpareSource = 0;
  bool FSpareMade = false;
  // While the window manager maximises the window, the form's painting
  // waits for the size it is to have (for a while at most).
  guint FGrowSource = 0;
  bool FUpdateHeld = false;
};

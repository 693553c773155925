// One form on the desktop: an undecorated GtkWindow that shows the form's
// back buffer, turns GDK events into the form's native events, and
// carries the form's input method context and web views.
#pragma once

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <set>

#include "backend/Backend.h"

class TGtkBackend;

class TGtkWindow : public TNativeWindow {
 public:
  TGtkWindow(INativeWindowSink& Sink, TGtkBackend& Backend);
  ~TGtkWindow() override;
  TGtkWindow(const TGtkWindow&) = delete;
  TGtkWindow& operator=(const TGtkWindow&) = delete;

  void SetBounds(const TRect& ScreenBounds) override;
  void SetTitle(const String& Title) override;
  void Show(bool Activate) override;
  void Hide() override;
  void Maximize() override;
  void Minimize() override;
  void Restore() override;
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
  std::unique_ptr<TNativeWebView> CreateWebView() override;
  Integer PopupMenu(TPoint Client, const std::vector<TPopupMenuItem>& Items) override;

  GtkWindow* Window() const { return GTK_WINDOW(FWindow); }

 private:
  // Whether this window still exists after a call into the form, which
  // may free it.
  using TLife = std::weak_ptr<int>;
  TLife Life() const { return FLife; }

  void Connect(gpointer Instance, const char* Signal, GCallback Handler, bool After = false);
  void Draw(cairo_t* Cairo);
  void RunUpdate();
  void ButtonPress(const GdkEventButton& Event);
  void ButtonRelease(const GdkEventButton& Event);
  void Motion(const GdkEventMotion& Event);
  void Leave(const GdkEventCrossing& Event);
  bool KeyPress(GdkEventKey& Event);
  bool KeyRelease(GdkEventKey& Event);
  void FocusChanged(bool Active);
  // The window may have moved or changed size: tell the form soon.
  void ScheduleConfigure();
  void FlushConfigure();
  void StateChanged(GdkWindowState State);
  void ScaleChanged();
  void ImeCommit(const char* Text);
  void ImePreeditChanged();
  // Sends the input method's current text being composed to the form.
  void SendPreedit();
  void UpdateImeFocus();
  // A key the form cannot see as itself: the input method took it.
  void SendImeKey(TShiftState Shift, bool Repeat, const String& Chars, bool Preedit);
  // Key-down, then its characters; false when the window went away.
  bool SendKey(Word Key, TShiftState Shift, bool Repeat, const String& Chars);
  // A click on the form takes the keyboard back from a web view.
  void TakeKeyboard();

  INativeWindowSink& FSink;
  TGtkBackend& FBackend;
  std::shared_ptr<int> FLife = std::make_shared<int>(0);
  GtkWidget* FWindow = nullptr;
  GtkWidget* FOverlay = nullptr;
  GtkWidget* FCanvas = nullptr;
  GtkIMContext* FIme = nullptr;
  std::map<TCursor, GdkCursor*> FCursors;
  TCursor FCursor = crDefault;
  guint FUpdateSource = 0;
  guint FConfigureSource = 0;
  // The bounds the form and the window manager agree on.
  TRect FBounds;
  TWindowState FState = wsNormal;
  // What the window was last asked to be; the window manager answers later.
  bool FWantMaximized = false;
  bool FWantIconified = false;
  Integer FScale = 1;
  bool FActive = false;
  // Physical keys held down, to tell auto-repeat from a new press.
  std::set<guint16> FKeysDown;
  bool FImeWanted = false;
  bool FImeFocused = false;
  bool FComposing = false;
  // While a key goes through the input method: what it committed and
  // whether it changed the text being composed.
  bool FFiltering = false;
  String FFilterCommit;
  bool FFilterPreedit = false;
};

// A web page inside a form: a WebKitWebView laid over the form's canvas
// at the browser control's place.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "backend/Backend.h"
#include "graphics/Handles.h"

class TGtkWebView : public TNativeWebView {
 public:
  // Lays View (a WebKitWebView) over Overlay's canvas, hidden until
  // SetVisible.
  TGtkWebView(GtkOverlay* Overlay, TGObjectPtr<GtkWidget> View);
  ~TGtkWebView() override;
  TGtkWebView(const TGtkWebView&) = delete;
  TGtkWebView& operator=(const TGtkWebView&) = delete;

  void SetSink(INativeWebViewSink* Sink) override { FSink = Sink; }
  void SetBounds(const TRect& Client) override;
  void SetVisible(bool Visible) override;
  void Navigate(const String& Url) override;

  // Where the overlay places Child: a web view at its bounds (true); other
  // children keep the overlay's own placement (false).
  static bool Place(GtkWidget* Child, GdkRectangle& Allocation);

 private:
  void LoadChanged(WebKitLoadEvent Event);
  void Crashed(WebKitWebProcessTerminationReason Reason);
  // Pages that ask for a new window get the desktop's browser instead.
  GtkWidget* CreateRequested(WebKitNavigationAction* Action);
  void OpenOutside(WebKitNavigationAction* Action);
  bool DecidePolicy(WebKitPolicyDecision* Decision, WebKitPolicyDecisionType Type);
  // The page takes the keyboard once the user clicks into it, and gives
  // it back when the focus moves elsewhere in the window.
  void Pressed(GdkEventButton* Event);
  void FocusMoved(GParamSpec* Property);

  WebKitWebView* View() const;

  TGObjectPtr<GtkWidget> FView;
  INativeWebViewSink* FSink = nullptr;
  TRect FBounds;
};

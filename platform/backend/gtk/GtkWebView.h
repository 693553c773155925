// A web page inside a form: a WebKitWebView laid over the form's canvas
// at the browser control's place.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "backend/Backend.h"

class TGtkBackend;

class TGtkWebView : public TNativeWebView {
 public:
  // Lays a page from Backend over Overlay's canvas, hidden until
  // SetVisible.
  TGtkWebView(GtkOverlay* Overlay, TGtkBackend& Backend);
  ~TGtkWebView() override;
  TGtkWebView(const TGtkWebView&) = delete;
  TGtkWebView& operator=(const TGtkWebView&) = delete;

  void SetSink(INativeWebViewSink* Sink) override { FSink = Sink; }
  void SetBounds(const TRect& Client) override;
  void SetVisible(bool Visible) override;
  void Navigate(const String& Url) override;

  // The overlay's get-child-position handler: places a web view at its
  // bounds; other children keep the overlay's own placement.
  static gboolean Place(GtkOverlay* Overlay, GtkWidget* Child, GdkRectangle* Allocation, gpointer);

 private:
  void LoadChanged(WebKitLoadEvent Event);
  void Crashed();
  // Pages that ask for a new window get the desktop's browser instead.
  void OpenOutside(WebKitNavigationAction* Action);
  bool DecidePolicy(WebKitPolicyDecision* Decision, WebKitPolicyDecisionType Type);

  WebKitWebView* View() const;

  GtkWidget* FView;
  INativeWebViewSink* FSink = nullptr;
  TRect FBounds;
};

// What a form shows where its page would be when no page can be shown:
// a message on a plain white ground, at the browser control's place.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "backend/Backend.h"
#include "graphics/Handles.h"

class TGtkBlockedPage : public TNativeWebView {
 public:
  // Lays the message Text over Overlay's canvas, hidden until SetVisible.
  TGtkBlockedPage(GtkOverlay* Overlay, const std::string& Text);
  ~TGtkBlockedPage() override;
  TGtkBlockedPage(const TGtkBlockedPage&) = delete;
  TGtkBlockedPage& operator=(const TGtkBlockedPage&) = delete;

  void SetSink(INativeWebViewSink* Sink) override { FSink = Sink; }
  void SetBounds(const TRect& Client) override;
  void SetVisible(bool Visible) override;
  bool Shown() const override { return FVisible; }
  void SetProgressColor(std::uint32_t) override {}
  // Nothing is loaded, so there is nothing to go back to, reload, find,
  // print or tell about: the message stays.
  void Navigate(const String&) override {}
  void GoBack() override {}
  void GoForward() override {}
  void Reload(bool) override {}
  void StopLoading() override {}
  bool Loading() const override { return false; }
  void SetZoom(Integer) override {}
  void Find(const String&) override {
    if (FSink) FSink->WebFound(0);
  }
  void FindNext(bool) override {}
  void EndFind() override {}
  void Print() override {}
  void Focus() override {}
  void ShowNotice(const String&) override {}

  // Where the overlay places Child when it is a notice of ours (true).
  static bool Place(GtkWidget* Child, GdkRectangle& Allocation);

 private:
  TGObjectPtr<GtkWidget> FBox;
  INativeWebViewSink* FSink = nullptr;
  TRect FBounds;
  bool FVisible = false;
};

// A short line laid over the bottom of a window's page (where a download
// went, or why it failed), which goes away by itself after a few seconds
// and which a screen reader announces.
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "graphics/Handles.h"

class TGtkNotice {
 public:
  explicit TGtkNotice(GtkOverlay* Overlay);
  ~TGtkNotice();
  TGtkNotice(const TGtkNotice&) = delete;
  TGtkNotice& operator=(const TGtkNotice&) = delete;

  // Shows Text in place of what was shown, for a few seconds from now.
  void Show(const std::string& Text);

 private:
  void Expired();

  TGObjectPtr<GtkWidget> FLabel;
  guint FHideSource = 0;
};

// Whether a page's process still answers the program. The engine says
// when it has stopped answering for a few seconds; one that has not
// answered again within a while more is taken for hung (a page's script
// in an endless loop), and Hung is called, once until it answers again.
#pragma once

#include <gtk/gtk.h>

#include <functional>

class TGtkResponsiveness {
 public:
  TGtkResponsiveness(GtkWidget* View, std::function<void()> Hung);
  ~TGtkResponsiveness();
  TGtkResponsiveness(const TGtkResponsiveness&) = delete;
  TGtkResponsiveness& operator=(const TGtkResponsiveness&) = delete;

 private:
  void Changed(GParamSpec* Property);
  void TimedOut();
  void Disarm();

  GtkWidget* FView;
  std::function<void()> FHung;
  guint FSource = 0;
};

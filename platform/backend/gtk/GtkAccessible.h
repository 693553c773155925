// The form's controls for assistive technologies on the desktop: one ATK
// object per control the form describes, children of the window's drawing
// area, answering for role, name, states, extents, actions and, for text
// fields, text, caret, selection and editing; the form's reports of what
// changed become the matching ATK signals. A web page needs no object of
// ours: its own accessible is the window's child through the web view.
#pragma once

#include <gtk/gtk.h>

#include <map>
#include <vector>

#include "backend/Backend.h"

class TGtkAccessibleTree {
 public:
  // Serves the children of Canvas's accessible from what Sink describes.
  TGtkAccessibleTree(INativeWindowSink& Sink, GtkWidget* Canvas);
  ~TGtkAccessibleTree();
  TGtkAccessibleTree(const TGtkAccessibleTree&) = delete;
  TGtkAccessibleTree& operator=(const TGtkAccessibleTree&) = delete;

  // Raises the ATK signals for Events.
  void Changed(const std::vector<TAccessibleEvent>& Events);
  // Whether an assistive technology has asked for the controls yet.
  bool Watched() const { return !FObjects.empty() || !FOrder.empty(); }

  // For the ATK objects: the controls now, and the object of each.
  std::vector<TAccessibleNode> Nodes();
  bool Find(TAccessibleId Id, TAccessibleNode& Node);
  gint IndexOf(TAccessibleId Id);
  AtkObject* Child(gint Index);
  gint ChildCount();
  INativeWindowSink& Sink() { return FSink; }
  // The drawing area's accessible, created by the first call.
  AtkObject* Root();

 private:
  // The controls that get an object of ours, in order.
  std::vector<TAccessibleNode> Children();
  AtkObject* ObjectFor(const TAccessibleNode& Node);
  void ChildrenChanged();

  INativeWindowSink& FSink;
  GtkWidget* FCanvas;
  std::map<TAccessibleId, AtkObject*> FObjects;  // one reference each
  std::vector<TAccessibleId> FOrder;               // as last reported
};

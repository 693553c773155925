/*
 * Places an overlay child: bounds 10 wide with a minimum of 34 give 34, the origin unchanged.
 */
#include "backend/gtk/GtkOverlayPlace.h"

#include <algorithm>

GdkRectangle OverlayAllocation(GtkWidget* Child, const TRect& Bounds) {
  GtkRequisition minimum;
  gtk_widget_get_preferred_size(Child, &minimum, nullptr);
  return {Bounds.Left, Bounds.Top, std::max(Bounds.Width(), minimum.width),
          std::max(Bounds.Height(), minimum.height)};
}

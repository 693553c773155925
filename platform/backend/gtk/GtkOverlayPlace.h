// Where a widget laid over a form's canvas goes: at its control's bounds.
#pragma once

#include <gtk/gtk.h>

#include "core/Types.h"

// Bounds in the canvas's coordinates, grown to the size Child needs at
// least, since GTK warns of (and may misdraw) anything smaller.
GdkRectangle OverlayAllocation(GtkWidget* Child, const TRect& Bounds);

#include "backend/gtk/GtkDesktopSettings.h"

#include <algorithm>

#include "graphics/FontResolver.h"

TCaretBlink CaretBlinkOf(GtkSettings* Settings) {
  TCaretBlink blink;
  if (!Settings) return blink;
  gboolean enabled = TRUE;
  gint cycle = 0, timeout = 0;
  g_object_get(Settings, "gtk-cursor-blink", &enabled, "gtk-cursor-blink-time", &cycle, "gtk-cursor-blink-timeout",
               &timeout, nullptr);
  blink.Enabled = enabled;
  // GTK keeps both within their ranges already (a cycle of 100 ms at
  // least, a timeout of a second); a cycle this short would only spin.
  blink.CycleMs = static_cast<Cardinal>(std::max(cycle, 100));
  blink.TimeoutSeconds = static_cast<Cardinal>(std::max(timeout, 1));
  return blink;
}

void FollowScreenFontOptions(GdkScreen* Screen) {
  if (!Screen) return;
  // The screen has the desktop's options once its GtkSettings is made.
  gtk_settings_get_for_screen(Screen);
  SetScreenFontOptions(gdk_screen_get_font_options(Screen));
}

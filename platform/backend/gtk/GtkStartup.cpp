#include "backend/gtk/GtkStartup.h"

#include <gtk/gtk.h>

#include <cstring>

#include "backend/gtk/GtkTheme.h"

GOptionGroup* GtkOptionGroup() { return gtk_get_option_group(FALSE); }

void PrepareGtkStart(const char* ApplicationId) {
  g_set_prgname(ApplicationId);
  // Reading GTK's options set the class from the program name as it was
  // then; this replaces it.
  gdk_set_program_class(ApplicationId);
  // Still one thread here, so changing the environment is safe. An X11
  // display name has a colon; a Wayland one is a socket name.
  if (const gchar* display = gdk_get_display_arg_name()) {
    g_setenv(std::strchr(display, ':') ? "DISPLAY" : "WAYLAND_DISPLAY", display, TRUE);
  }
  DeferDesktopTheme();
}

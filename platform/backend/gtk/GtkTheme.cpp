#include "backend/gtk/GtkTheme.h"

#include <gtk/gtk.h>

#include <utility>

// The stand-in theme, compiled in (GtkStartTheme.gresource.xml).
extern "C" void vantrope_start_theme_register_resource();

namespace {
// GTK looks a theme named NAME up as the resource
// /org/gtk/libgtk/theme/NAME/gtk.css first.
constexpr const char* kStandIn = "io.github.vantrope.start";
bool gDeferred = false;
bool gStandInSet = false;
bool gIdleLoadQueued = false;
}  // namespace

void DeferDesktopTheme() {
  if (g_getenv("GTK_THEME")) return;
  vantrope_start_theme_register_resource();
  g_setenv("GTK_THEME", kStandIn, TRUE);
  gDeferred = gStandInSet = true;
}

void LoadDesktopTheme() {
  if (!gDeferred) return;
  gDeferred = false;
  // Emptied rather than unset: threads may be reading the environment, and
  // GTK takes an empty GTK_THEME as none.
  g_setenv("GTK_THEME", "", TRUE);
  // GTK loads the theme again when it hears the theme's name changed.
  if (GtkSettings* settings = gtk_settings_get_default()) g_object_notify(G_OBJECT(settings), "gtk-theme-name");
}

void LoadDesktopThemeWhenIdle() {
  if (!gDeferred || std::exchange(gIdleLoadQueued, true)) return;
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer) {
        LoadDesktopTheme();
        return G_SOURCE_REMOVE;
      },
      nullptr, nullptr);
}

bool DesktopThemeDeferred() { return gStandInSet; }

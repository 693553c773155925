/* The yardstick for a lookup: a bare WebKitGTK program that opens a window
 * with a web view, set up as the program sets up its own, and loads the
 * address it is given (bench/app_timings.py hears from the page itself
 * when it has loaded).
 *
 * Warm, with --warm FIRST SECOND: it loads FIRST, says "ready" on stderr
 * once that has loaded, and loads SECOND when Return is pressed, as the
 * program loads its lookup page: the floor for a lookup in an engine that
 * is already up. */
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>
#include <webkit2/webkit2.h>

static const char* second_address;

static void loaded(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  static gboolean said = FALSE;
  if (event != WEBKIT_LOAD_FINISHED || said) return;
  said = TRUE;
  fprintf(stderr, "bare_webkit: ready\n");
}

static gboolean pressed(GtkWidget* window, GdkEventKey* event, gpointer view) {
  if (event->keyval != GDK_KEY_Return || !second_address) return FALSE;
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), second_address);
  second_address = NULL;
  return TRUE;
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const gboolean warm = argc == 4 && strcmp(argv[1], "--warm") == 0;
  if (argc != 2 && !warm) {
    fprintf(stderr, "usage: %s ADDRESS\n       %s --warm FIRST SECOND\n", argv[0], argv[0]);
    return 2;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), 980, 820);
  gtk_window_maximize(GTK_WINDOW(window));
  GtkWidget* view = webkit_web_view_new_with_context(webkit_web_context_new_ephemeral());
  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  gtk_container_add(GTK_CONTAINER(window), view);
  if (warm) {
    second_address = argv[3];
    g_signal_connect(view, "load-changed", G_CALLBACK(loaded), NULL);
    g_signal_connect(window, "key-press-event", G_CALLBACK(pressed), view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[2]);
  } else {
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  }
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}

/* The fair yardstick for a lookup: a bare WebKitGTK program that does what
 * the program must do at Enter. It opens a small undecorated window of the
 * lookup window's size, makes a web view with the program's engine set-up
 * (data kept in folders of its own, tracking prevention, the desktop's
 * proxy settings, the sandbox unless --no-sandbox) and loads about:blank
 * in it, off screen, which starts the page's process; it says "ready" on
 * stderr once that has loaded. At Return it puts the view in, maximises the
 * window and loads ADDRESS, which tells bench/app_timings.py itself when it
 * has loaded. Its data folders are under $XDG_DATA_HOME and
 * $XDG_CACHE_HOME, in "bare_lookup".
 *
 *   bare_lookup [--no-sandbox] ADDRESS */
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>
#include <webkit2/webkit2.h>

static const char* address;
static GtkWidget* view;
static GtkWidget* stand_in;

static void loaded(WebKitWebView* web_view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  g_signal_handlers_disconnect_by_func(web_view, G_CALLBACK(loaded), data);
  fprintf(stderr, "bare_lookup: ready\n");
}

static gboolean drawn(GtkWidget* widget, cairo_t* cr, gpointer data) {
  cairo_set_source_rgb(cr, 0.0, 0.65, 0.85);
  cairo_paint(cr);
  return TRUE;
}

static gboolean pressed(GtkWidget* window, GdkEventKey* event, gpointer data) {
  if (event->keyval != GDK_KEY_Return || !address) return FALSE;
  gtk_container_remove(GTK_CONTAINER(window), stand_in);
  gtk_container_add(GTK_CONTAINER(window), view);
  gtk_widget_show(view);
  gtk_window_maximize(GTK_WINDOW(window));
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), address);
  address = NULL;
  return TRUE;
}

static WebKitWebContext* new_context(gboolean sandbox) {
  gchar* data = g_build_filename(g_get_user_data_dir(), "bare_lookup", NULL);
  gchar* cache = g_build_filename(g_get_user_cache_dir(), "bare_lookup", NULL);
  WebKitWebsiteDataManager* manager =
      webkit_website_data_manager_new("base-data-directory", data, "base-cache-directory", cache, NULL);
  webkit_website_data_manager_set_itp_enabled(manager, TRUE);
  webkit_website_data_manager_set_network_proxy_settings(manager, WEBKIT_NETWORK_PROXY_MODE_DEFAULT, NULL);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  gchar* cookies = g_build_filename(data, "cookies.sqlite", NULL);
  webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(context), cookies,
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  webkit_web_context_set_sandbox_enabled(context, sandbox);
  g_free(cookies);
  g_free(cache);
  g_free(data);
  return context;
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const gboolean sandbox = !(argc == 3 && strcmp(argv[1], "--no-sandbox") == 0);
  if (argc != (sandbox ? 2 : 3)) {
    fprintf(stderr, "usage: %s [--no-sandbox] ADDRESS\n", argv[0]);
    return 2;
  }
  address = argv[argc - 1];
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare_lookup");
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), 381, 179);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  stand_in = gtk_drawing_area_new();
  g_signal_connect(stand_in, "draw", G_CALLBACK(drawn), NULL);
  gtk_container_add(GTK_CONTAINER(window), stand_in);

  WebKitWebContext* context = new_context(sandbox);
  view = g_object_ref_sink(webkit_web_view_new_with_context(context));
  g_object_unref(context);
  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  g_signal_connect(view, "load-changed", G_CALLBACK(loaded), NULL);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "about:blank");

  g_signal_connect(window, "key-press-event", G_CALLBACK(pressed), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  gtk_main();
  g_object_unref(view);
  return 0;
}

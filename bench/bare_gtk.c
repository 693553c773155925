/* The yardstick for the demo's start-up and memory: a bare GTK 3 program
 * with an undecorated window of the same size; with an address, it also
 * shows that page in a web view below a 100-pixel strip. It reports its
 * first frame (stderr) and the page's load (stdout) on the monotonic clock,
 * in the demo's words. */
#include <gtk/gtk.h>
#include <stdio.h>
#include <webkit2/webkit2.h>

static gboolean drawn(GtkWidget* widget, cairo_t* cr, gpointer data) {
  static gboolean first = TRUE;
  cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
  cairo_paint(cr);
  if (first) {
    first = FALSE;
    fprintf(stderr, "vantrope: first frame at %lld us\n", (long long)g_get_monotonic_time());
  }
  return TRUE;
}

static void load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  printf("page loaded at %lld us: %s\n", (long long)g_get_monotonic_time(), webkit_web_view_get_uri(view));
  fflush(stdout);
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), 440, 260);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* area = gtk_drawing_area_new();
  gtk_widget_set_size_request(area, -1, 100);
  gtk_widget_set_vexpand(area, argc < 2);
  g_signal_connect(area, "draw", G_CALLBACK(drawn), NULL);
  gtk_box_pack_start(GTK_BOX(box), area, TRUE, TRUE, 0);
  if (argc > 1) {
    GtkWidget* view = webkit_web_view_new_with_context(webkit_web_context_new_ephemeral());
    WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    gtk_widget_set_vexpand(view, TRUE);
    g_signal_connect(view, "load-changed", G_CALLBACK(load_changed), NULL);
    gtk_box_pack_start(GTK_BOX(box), view, TRUE, TRUE, 0);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  }
  gtk_container_add(GTK_CONTAINER(window), box);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}

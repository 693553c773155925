/* The yardstick for the program's start-up: a bare GTK 3 program with an
 * undecorated window of the lookup window's size that paints the same
 * title. It reports its first frame on stderr, on the monotonic clock, with
 * the CPU time the process had used by then, as the program's benchmark
 * build does, and ends there when VANTROPE_TRACE_FIRST_FRAME is "exit". */
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static long long cpu_us(void) {
  struct timespec t;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return (long long)t.tv_sec * 1000000 + t.tv_nsec / 1000;
}

static gboolean drawn(GtkWidget* widget, cairo_t* cr, gpointer data) {
  static gboolean first = TRUE;
  cairo_set_source_rgb(cr, 0.0, 0.65, 0.85);
  cairo_paint(cr);
  PangoLayout* layout = gtk_widget_create_pango_layout(widget, "Vantrope 增强版");
  PangoFontDescription* font = pango_font_description_from_string("宋体 Bold 12px");
  pango_layout_set_font_description(layout, font);
  cairo_set_source_rgb(cr, 0.8, 0.94, 0.7);
  cairo_move_to(cr, 17, 10);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(font);
  g_object_unref(layout);
  if (first) {
    first = FALSE;
    fprintf(stderr, "vantrope: first frame at %lld us, cpu %lld us\n", (long long)g_get_monotonic_time(), cpu_us());
    const char* trace = getenv("VANTROPE_TRACE_FIRST_FRAME");
    if (trace && strcmp(trace, "exit") == 0) _exit(0);
  }
  return TRUE;
}

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Vantrope 增强版");
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), 381, 179);
  gtk_window_set_position(GTK_WINDOW(window), GTK_WIN_POS_CENTER);
  GtkWidget* area = gtk_drawing_area_new();
  g_signal_connect(area, "draw", G_CALLBACK(drawn), NULL);
  gtk_container_add(GTK_CONTAINER(window), area);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}

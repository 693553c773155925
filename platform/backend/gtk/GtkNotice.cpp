/*
 * Lays a hidden label over a GtkOverlay, shows it on request and hides it again from a main-loop
 * timeout. FHideSource is the pending timeout's id, 0 when there is none; Show, Expired and the
 * destructor share it.
 */
#include "backend/gtk/GtkNotice.h"

#include <utility>

#include "backend/gtk/GtkGuard.h"

namespace {
// Long enough to read a folder's path.
constexpr guint ShownSeconds = 6;
constexpr const char* Style =
    "label { background-color: rgba(40, 40, 40, 0.92); color: #ffffff; padding: 8px 16px;"
    " border-radius: 4px; }";
}  // namespace

// Sinking the floating reference gives FLabel its own, apart from the one the overlay takes.
TGtkNotice::TGtkNotice(GtkOverlay* Overlay) : FLabel(GTK_WIDGET(g_object_ref_sink(gtk_label_new(nullptr)))) {
  GtkLabel* label = GTK_LABEL(FLabel.get());
  gtk_label_set_line_wrap(label, TRUE);
  gtk_label_set_line_wrap_mode(label, PANGO_WRAP_WORD_CHAR);
  gtk_label_set_max_width_chars(label, 80);
  gtk_label_set_selectable(label, FALSE);
  gtk_widget_set_halign(FLabel.get(), GTK_ALIGN_CENTER);
  gtk_widget_set_valign(FLabel.get(), GTK_ALIGN_END);
  gtk_widget_set_margin_bottom(FLabel.get(), 24);
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, Style, -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(FLabel.get()), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  g_object_unref(css);
  // Told to a screen reader as it appears, not only found by exploring.
  atk_object_set_role(gtk_widget_get_accessible(FLabel.get()), ATK_ROLE_NOTIFICATION);
  // Keeps a gtk_widget_show_all on the window from revealing an empty notice.
  gtk_widget_set_no_show_all(FLabel.get(), TRUE);
  gtk_overlay_add_overlay(Overlay, FLabel.get());
  gtk_overlay_set_overlay_pass_through(Overlay, FLabel.get(), TRUE);
}

TGtkNotice::~TGtkNotice() {
  // The timeout carries a bare this, so it must not outlive the object.
  if (FHideSource) g_source_remove(FHideSource);
  gtk_widget_destroy(FLabel.get());
}

void TGtkNotice::Show(const std::string& Text) {
  gtk_label_set_text(GTK_LABEL(FLabel.get()), Text.c_str());
  gtk_widget_show(FLabel.get());
  // The wait starts over with each text: shown at 0 s and again at 4 s, the notice goes at about
  // 10 s.
  if (FHideSource) g_source_remove(FHideSource);
  FHideSource = g_timeout_add_seconds_full(G_PRIORITY_DEFAULT, ShownSeconds,
                                           &gtk_guard::TIdleThunk<&TGtkNotice::Expired>::Call, this, nullptr);
  g_source_set_name_by_id(FHideSource, "notice shown");
}

void TGtkNotice::Expired() {
  FHideSource = 0;
  gtk_widget_hide(FLabel.get());
}

/*
 * Lays a selectable text label, inside an event box, over the canvas in place of a web view. The
 * box carries a pointer back to its object, by which Place recognises it among the overlay's
 * children and gives it the bounds last set. SetBounds therefore only stores the rectangle and
 * queues a resize; the box moves at the next layout.
 */
#include "backend/gtk/GtkBlockedPage.h"

#include "backend/gtk/GtkOverlayPlace.h"

namespace {
constexpr const char* BlockedPageKey = "vantrope-blocked-page";
// A page's usual look: dark text on white, with room around it.
constexpr const char* BlockedPageCss =
    ".vantrope-blocked-page { background-color: #ffffff; color: #202020; }"
    "label.vantrope-blocked-page { font-size: 120%; padding: 48px; }";

void Style(GtkWidget* Widget, GtkCssProvider* Css) {
  GtkStyleContext* style = gtk_widget_get_style_context(Widget);
  gtk_style_context_add_class(style, "vantrope-blocked-page");
  gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(Css), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}
}  // namespace

TGtkBlockedPage::TGtkBlockedPage(GtkOverlay* Overlay, const std::string& Text)
    : FBox(GTK_WIDGET(g_object_ref_sink(gtk_event_box_new()))) {
  GtkWidget* label = gtk_label_new(Text.c_str());
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
  gtk_label_set_selectable(GTK_LABEL(label), TRUE);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_widget_set_halign(label, GTK_ALIGN_CENTER);
  gtk_widget_set_valign(label, GTK_ALIGN_CENTER);
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, BlockedPageCss, -1, nullptr);
  Style(FBox.get(), css);
  Style(label, css);
  // Both style contexts hold their own reference to the provider, so ours can go at once.
  g_object_unref(css);
  gtk_container_add(GTK_CONTAINER(FBox.get()), label);
  gtk_widget_show(label);
  g_object_set_data(G_OBJECT(FBox.get()), BlockedPageKey, this);
  gtk_overlay_add_overlay(Overlay, FBox.get());
}

TGtkBlockedPage::~TGtkBlockedPage() {
  // Cleared before the box is destroyed, so that Place answers false for it from here on instead
  // of following a pointer to a dead object.
  g_object_set_data(G_OBJECT(FBox.get()), BlockedPageKey, nullptr);
  gtk_widget_destroy(FBox.get());
}

bool TGtkBlockedPage::Place(GtkWidget* Child, GdkRectangle& Allocation) {
  auto* self = static_cast<TGtkBlockedPage*>(g_object_get_data(G_OBJECT(Child), BlockedPageKey));
  if (!self) return false;
  Allocation = OverlayAllocation(Child, self->FBounds);
  return true;
}

void TGtkBlockedPage::SetBounds(const TRect& Client) {
  if (Client == FBounds) return;
  FBounds = Client;
  gtk_widget_queue_resize(FBox.get());
}

void TGtkBlockedPage::SetVisible(bool Visible) {
  // Only the change from hidden to shown is reported; a repeated SetVisible(true) tells the sink
  // nothing.
  const bool shows = Visible && !FVisible;
  FVisible = Visible;
  gtk_widget_set_visible(FBox.get(), Visible);
  // The form's next update leaves out what the message now covers.
  if (shows && FSink) FSink->WebViewShown();
}

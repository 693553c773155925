#include "backend/gtk/GtkWebView.h"

#include <cstdio>

#include "backend/gtk/GtkBackend.h"
#include "backend/gtk/GtkGuard.h"
#include "backend/gtk/GtkWebKit.h"

namespace {
// Marks a child of the overlay as a web view of ours.
constexpr const char* ViewKey = "vantrope-web-view";

TGtkWebView* Self(gpointer Data) { return static_cast<TGtkWebView*>(Data); }
}  // namespace

TGtkWebView::TGtkWebView(GtkOverlay* Overlay, TGtkBackend& Backend) : FView(Backend.TakeWebView()) {
  // The page takes the keyboard only once the user clicks into it.
  gtk_widget_set_can_focus(FView, FALSE);
  g_object_set_data(G_OBJECT(FView), ViewKey, this);

  g_signal_connect(FView, "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                     GuardCallback("load-changed", [&] { Self(self)->LoadChanged(event); });
                   }),
                   this);
  g_signal_connect(FView, "web-process-terminated",
                   G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
                     GuardCallback("web-process-terminated", [&] { Self(self)->Crashed(); });
                   }),
                   this);
  g_signal_connect(
      FView, "create",
      G_CALLBACK(+[](WebKitWebView*, WebKitNavigationAction* action, gpointer self) -> GtkWidget* {
        GuardCallback("create", [&] { Self(self)->OpenOutside(action); });
        return nullptr;
      }),
      this);
  g_signal_connect(FView, "decide-policy",
                   G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision,
                                  WebKitPolicyDecisionType type, gpointer self) -> gboolean {
                     return GuardCallback("decide-policy", FALSE,
                                          [&] { return gboolean(Self(self)->DecidePolicy(decision, type)); });
                   }),
                   this);
  g_signal_connect(FView, "button-press-event",
                   G_CALLBACK(+[](GtkWidget* view, GdkEventButton*, gpointer) -> gboolean {
                     gtk_widget_set_can_focus(view, TRUE);
                     gtk_widget_grab_focus(view);
                     return FALSE;
                   }),
                   this);
  g_signal_connect(FView, "notify::is-focus", G_CALLBACK(+[](GtkWidget* view, GParamSpec*, gpointer) {
                     // Focus moved elsewhere in the window: the next keys are the form's.
                     if (!gtk_widget_is_focus(view)) gtk_widget_set_can_focus(view, FALSE);
                   }),
                   this);
  gtk_overlay_add_overlay(Overlay, FView);
}

TGtkWebView::~TGtkWebView() {
  g_signal_handlers_disconnect_by_data(FView, this);
  g_object_set_data(G_OBJECT(FView), ViewKey, nullptr);
  gtk_widget_destroy(FView);
  g_object_unref(FView);
}

WebKitWebView* TGtkWebView::View() const {
  return G_TYPE_CHECK_INSTANCE_CAST(FView, WebKit().web_view_get_type(), WebKitWebView);
}

gboolean TGtkWebView::Place(GtkOverlay*, GtkWidget* Child, GdkRectangle* Allocation, gpointer) {
  auto* self = static_cast<TGtkWebView*>(g_object_get_data(G_OBJECT(Child), ViewKey));
  if (!self) return FALSE;
  GtkRequisition minimum;
  gtk_widget_get_preferred_size(Child, &minimum, nullptr);
  *Allocation = {self->FBounds.Left, self->FBounds.Top, std::max(self->FBounds.Width(), minimum.width),
                 std::max(self->FBounds.Height(), minimum.height)};
  return TRUE;
}

void TGtkWebView::SetBounds(const TRect& Client) {
  if (Client == FBounds) return;
  FBounds = Client;
  gtk_widget_queue_resize(FView);
}

void TGtkWebView::SetVisible(bool Visible) { gtk_widget_set_visible(FView, Visible); }

void TGtkWebView::Navigate(const String& Url) {
  WebKit().web_view_load_uri(View(), ToUtf8(Url).c_str());
}

void TGtkWebView::LoadChanged(WebKitLoadEvent Event) {
  if (Event != WEBKIT_LOAD_FINISHED || !FSink) return;
  const char* uri = WebKit().web_view_get_uri(View());
  FSink->WebLoadFinished(FromUtf8(uri ? uri : ""));
}

void TGtkWebView::Crashed() {
  // A dead page would leave a blank area: load it again.
  std::fprintf(stderr, "vantrope: the web page's process ended; reloading\n");
  WebKit().web_view_reload(View());
}

void TGtkWebView::OpenOutside(WebKitNavigationAction* Action) {
  const TWebKit& webkit = WebKit();
  WebKitURIRequest* request = Action ? webkit.navigation_action_get_request(Action) : nullptr;
  const char* uri = request ? webkit.uri_request_get_uri(request) : nullptr;
  if (!uri || !*uri || g_str_equal(uri, "about:blank")) return;
  Backend().ShellOpen(FromUtf8(uri));
}

bool TGtkWebView::DecidePolicy(WebKitPolicyDecision* Decision, WebKitPolicyDecisionType Type) {
  if (Type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return false;
  const TWebKit& webkit = WebKit();
  OpenOutside(webkit.navigation_policy_decision_get_navigation_action(G_TYPE_CHECK_INSTANCE_CAST(
      Decision, webkit.navigation_policy_decision_get_type(), WebKitNavigationPolicyDecision)));
  webkit.policy_decision_ignore(Decision);
  return true;
}

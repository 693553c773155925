#include "backend/gtk/GtkWebView.h"

#include <cstdio>

#include "backend/gtk/GtkGuard.h"
#include "backend/gtk/GtkWebKit.h"

namespace {
// Marks a child of the overlay as a web view of ours.
constexpr const char* ViewKey = "vantrope-web-view";
}  // namespace

TGtkWebView::TGtkWebView(GtkOverlay* Overlay, TGObjectPtr<GtkWidget> View) : FView(std::move(View)) {
  // The page takes the keyboard only once the user clicks into it.
  gtk_widget_set_can_focus(FView.get(), FALSE);
  g_object_set_data(G_OBJECT(FView.get()), ViewKey, this);
  ConnectSignal<&TGtkWebView::LoadChanged>(FView.get(), "load-changed", this);
  ConnectSignal<&TGtkWebView::Crashed>(FView.get(), "web-process-terminated", this);
  ConnectSignal<&TGtkWebView::CreateRequested>(FView.get(), "create", this);
  ConnectSignal<&TGtkWebView::DecidePolicy, FALSE>(FView.get(), "decide-policy", this);
  ConnectSignal<&TGtkWebView::Pressed, FALSE>(FView.get(), "button-press-event", this);
  ConnectSignal<&TGtkWebView::FocusMoved>(FView.get(), "notify::is-focus", this);
  gtk_overlay_add_overlay(Overlay, FView.get());
}

TGtkWebView::~TGtkWebView() {
  g_signal_handlers_disconnect_by_data(FView.get(), this);
  g_object_set_data(G_OBJECT(FView.get()), ViewKey, nullptr);
  gtk_widget_destroy(FView.get());
}

WebKitWebView* TGtkWebView::View() const {
  return G_TYPE_CHECK_INSTANCE_CAST(FView.get(), WebKit().web_view_get_type(), WebKitWebView);
}

bool TGtkWebView::Place(GtkWidget* Child, GdkRectangle& Allocation) {
  auto* self = static_cast<TGtkWebView*>(g_object_get_data(G_OBJECT(Child), ViewKey));
  if (!self) return false;
  GtkRequisition minimum;
  gtk_widget_get_preferred_size(Child, &minimum, nullptr);
  Allocation = {self->FBounds.Left, self->FBounds.Top, std::max(self->FBounds.Width(), minimum.width),
                std::max(self->FBounds.Height(), minimum.height)};
  return true;
}

void TGtkWebView::SetBounds(const TRect& Client) {
  if (Client == FBounds) return;
  FBounds = Client;
  gtk_widget_queue_resize(FView.get());
}

void TGtkWebView::SetVisible(bool Visible) { gtk_widget_set_visible(FView.get(), Visible); }

void TGtkWebView::Navigate(const String& Url) {
  WebKit().web_view_load_uri(View(), ToUtf8(Url).c_str());
}

void TGtkWebView::LoadChanged(WebKitLoadEvent Event) {
  if (Event != WEBKIT_LOAD_FINISHED || !FSink) return;
  const char* uri = WebKit().web_view_get_uri(View());
  FSink->WebLoadFinished(FromUtf8(uri ? uri : ""));
}

void TGtkWebView::Crashed(WebKitWebProcessTerminationReason) {
  // A dead page would leave a blank area: load it again.
  std::fprintf(stderr, "vantrope: the web page's process ended; reloading\n");
  WebKit().web_view_reload(View());
}

GtkWidget* TGtkWebView::CreateRequested(WebKitNavigationAction* Action) {
  OpenOutside(Action);
  return nullptr;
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

void TGtkWebView::Pressed(GdkEventButton*) {
  gtk_widget_set_can_focus(FView.get(), TRUE);
  gtk_widget_grab_focus(FView.get());
}

void TGtkWebView::FocusMoved(GParamSpec*) {
  // Focus moved elsewhere in the window: the next keys are the form's.
  if (!gtk_widget_is_focus(FView.get())) gtk_widget_set_can_focus(FView.get(), FALSE);
}

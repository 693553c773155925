#include "backend/gtk/GtkWebSession.h"

#include <utility>

#include "backend/gtk/GtkGuard.h"
#include "backend/gtk/GtkWebKit.h"

TGtkWebSession::~TGtkWebSession() {
  if (FStepSource) g_source_remove(FStepSource);
  if (FDropSource) g_source_remove(FDropSource);
  DropReadyView();
}

void TGtkWebSession::DropReadyView() {
  TGObjectPtr<GtkWidget> view = std::move(FReadyView);
  if (!view) return;
  g_signal_handlers_disconnect_by_data(view.get(), this);
  gtk_widget_destroy(view.get());
}

WebKitWebContext* TGtkWebSession::Context() {
  if (!FContext) FContext.reset(WebKit().web_context_new_ephemeral());
  return FContext.get();
}

TGObjectPtr<GtkWidget> TGtkWebSession::NewView() {
  const TWebKit& webkit = WebKit();
  TGObjectPtr<GtkWidget> widget(GTK_WIDGET(g_object_ref_sink(webkit.web_view_new_with_context(Context()))));
  auto* view = G_TYPE_CHECK_INSTANCE_CAST(widget.get(), webkit.web_view_get_type(), WebKitWebView);
  WebKitSettings* settings = webkit.web_view_get_settings(view);
  webkit.settings_set_enable_developer_extras(settings, FALSE);
  // Software drawing: works on every display, virtual ones included.
  webkit.settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  return widget;
}

TGObjectPtr<GtkWidget> TGtkWebSession::TakeView() {
  if (FReadyView) {
    g_signal_handlers_disconnect_by_data(FReadyView.get(), this);
    return std::move(FReadyView);
  }
  FPreparing = false;
  if (FStepSource) g_source_remove(std::exchange(FStepSource, 0));
  return NewView();
}

void TGtkWebSession::PrepareView() {
  if (FPreparing || FReadyView) return;
  FPreparing = true;
  // The library loads on a thread of its own; the rest must be done here.
  LoadWebKitInBackground(FLife, [this] {
    if (FPreparing) ScheduleStep();
  });
}

void TGtkWebSession::ScheduleStep() {
  if (!FStepSource) FStepSource = IdleOnce<&TGtkWebSession::Step>(G_PRIORITY_DEFAULT_IDLE, this, "preload");
}

void TGtkWebSession::Step() {
  FStepSource = 0;
  if (!FContext) {
    Context();
    ScheduleStep();
    return;
  }
  FPreparing = false;
  FReadyView = NewView();
  // A page whose process ended is no longer ready: it goes (once the
  // engine is done telling us), and the next one is made when wanted.
  ConnectSignal<&TGtkWebSession::ReadyViewEnded>(FReadyView.get(), "web-process-terminated", this);
  // A blank page starts the page's own process, the slowest part of a
  // first load.
  const TWebKit& webkit = WebKit();
  webkit.web_view_load_uri(
      G_TYPE_CHECK_INSTANCE_CAST(FReadyView.get(), webkit.web_view_get_type(), WebKitWebView), "about:blank");
}

void TGtkWebSession::ReadyViewEnded(int) {
  if (!FDropSource)
    FDropSource = IdleOnce<&TGtkWebSession::DropEndedView>(G_PRIORITY_DEFAULT, this, "page ended");
}

void TGtkWebSession::DropEndedView() {
  FDropSource = 0;
  DropReadyView();
}

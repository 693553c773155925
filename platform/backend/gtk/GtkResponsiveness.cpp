/*
 * Turns the view's responsiveness property into one delayed call of FHung. Changed arms a timeout
 * when the process stops answering; Disarm removes it when answers resume or this object goes.
 * FSource is its id, 0 when none is armed.
 */
#include "backend/gtk/GtkResponsiveness.h"

#include <utility>

#include "backend/gtk/GtkGuard.h"
#include "backend/gtk/GtkWebKit.h"

namespace {
// How long a process may go on not answering before it is taken for hung.
constexpr guint HungSeconds = 10;
}  // namespace

TGtkResponsiveness::TGtkResponsiveness(GtkWidget* View, std::function<void()> Hung)
    : FView(View), FHung(std::move(Hung)) {
  ConnectSignal<&TGtkResponsiveness::Changed>(FView, "notify::is-web-process-responsive", this);
}

TGtkResponsiveness::~TGtkResponsiveness() {
  g_signal_handlers_disconnect_by_data(FView, this);
  Disarm();
}

void TGtkResponsiveness::Changed(GParamSpec*) {
  const TWebKit& webkit = WebKit();
  auto* view = G_TYPE_CHECK_INSTANCE_CAST(FView, webkit.web_view_get_type(), WebKitWebView);
  if (webkit.web_view_get_is_web_process_responsive(view)) {
    Disarm();
    return;
  }
  // A repeated notification does not restart the wait: armed at 0 s and notified at 6 s, it still
  // ends at 10 s.
  if (FSource) return;
  FSource =
      g_timeout_add_seconds_full(G_PRIORITY_DEFAULT, HungSeconds,
                                 &gtk_guard::TIdleThunk<&TGtkResponsiveness::TimedOut>::Call, this, nullptr);
  g_source_set_name_by_id(FSource, "page not responding");
}

void TGtkResponsiveness::TimedOut() {
  // Cleared before FHung runs, so that a Disarm from within it removes nothing.
  FSource = 0;
  FHung();
}

void TGtkResponsiveness::Disarm() {
  if (FSource) g_source_remove(std::exchange(FSource, 0));
}

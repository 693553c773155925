#include "backend/gtk/GtkWebView.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <utility>

#include "backend/gtk/GtkGuard.h"
#include "backend/gtk/GtkKeys.h"
#include "backend/gtk/GtkOverlayPlace.h"
#include "backend/gtk/GtkPageHistory.h"
#include "backend/gtk/GtkWebKit.h"
#include "core/Messages.h"
#include "core/Translate.h"
#include "web/MailAddress.h"
#include "web/WebAddress.h"

namespace {
// Marks a child of the overlay as a web view of ours, or its progress line.
constexpr const char* ViewKey = "vantrope-web-view";
constexpr const char* LineKey = "vantrope-web-progress";
constexpr int LineHeight = 3;
// Where the line starts when a load is asked for, so that it shows at
// once: the engine's first estimate comes only once the site answers.
constexpr double FirstProgress = 0.08;
// How long a new view waits for its first page before it shows anyway: a
// nearby site answers within it, and a slower one finds the view on screen
// already rather than waiting for it to come on screen after its answer.
constexpr guint FirstPageWaitMs = 100;
// How long a load may go without progress before it is given up.
constexpr guint StallSeconds = 30;
// How often a page's process may end and the page be loaded again.
constexpr int RestartLimit = 3;
constexpr std::chrono::seconds RestartSpan{60};
// A user's action allows one thing of each kind for this long after it,
// and no more than a few of a kind in a minute however many there are.
constexpr std::chrono::seconds ActionFresh{1};
constexpr int ActionsPerMinute = 5;
constexpr std::chrono::seconds ActionSpan{60};
// A download is known only once the site answers the click that asked for
// it, which a slow site may take its time over (as long as a load may
// stall).
constexpr std::chrono::seconds DownloadFresh{30};
}  // namespace

TGtkWebView::TGtkWebView(GtkOverlay* Overlay, TGObjectPtr<GtkWidget> View,
                         std::function<bool(const String& Uri)> OpenOnDesktop)
    : FOpenOnDesktop(std::move(OpenOnDesktop)),
      FView(std::move(View)),
      FLine(GTK_WIDGET(g_object_ref_sink(gtk_drawing_area_new()))),
      FRestarts(RestartLimit, RestartSpan),
      FLaunches(ActionFresh, ActionsPerMinute, ActionSpan),
      FDownloads(DownloadFresh, ActionsPerMinute, ActionSpan),
      FPrints(ActionFresh, ActionsPerMinute, ActionSpan) {
  // The page takes the keyboard only once the user clicks into it.
  gtk_widget_set_can_focus(FView.get(), FALSE);
  g_object_set_data(G_OBJECT(FView.get()), ViewKey, this);
  ConnectSignal<&TGtkWebView::LoadChanged>(FView.get(), "load-changed", this);
  ConnectSignal<&TGtkWebView::LoadFailed, FALSE>(FView.get(), "load-failed", this);
  ConnectSignal<&TGtkWebView::Progressed>(FView.get(), "notify::estimated-load-progress", this);
  ConnectSignal<&TGtkWebView::Crashed>(FView.get(), "web-process-terminated", this);
  ConnectSignal<&TGtkWebView::CreateRequested>(FView.get(), "create", this);
  ConnectSignal<&TGtkWebView::DecidePolicy, FALSE>(FView.get(), "decide-policy", this);
  // Ahead of the engine's own handlers, which are the class's.
  ConnectSignal<&TGtkWebView::Pressed>(FView.get(), "button-press-event", this);
  ConnectSignal<&TGtkWebView::Released>(FView.get(), "button-release-event", this);
  ConnectSignal<&TGtkWebView::KeyPressed>(FView.get(), "key-press-event", this);
  ConnectSignal<&TGtkWebView::Scrolled>(FView.get(), "scroll-event", this);
  ConnectSignal<&TGtkWebView::PageEntersFullScreen>(FView.get(), "enter-fullscreen", this);
  ConnectSignal<&TGtkWebView::PageLeavesFullScreen>(FView.get(), "leave-fullscreen", this);
  ConnectSignal<&TGtkWebView::FocusMoved>(FView.get(), "notify::is-focus", this);
  ConnectSignal<&TGtkWebView::TlsFailed, TRUE>(FView.get(), "load-failed-with-tls-errors", this);
  ConnectSignal<&TGtkWebView::PermissionRequested, FALSE>(FView.get(), "permission-request", this);
  ConnectSignal<&TGtkWebView::ScriptDialogShown, FALSE>(FView.get(), "script-dialog", this);
  const TWebKit& webkit = WebKit();
  // Zoom enlarges the whole page, its pictures with its text.
  webkit.settings_set_zoom_text_only(webkit.web_view_get_settings(this->View()), FALSE);
  WebKitUserContentManager* content = webkit.web_view_get_user_content_manager(this->View());
  webkit.user_content_manager_register_script_message_handler_in_world(content, WebRetryMessage, WebRetryWorld);
  ConnectSignal<&TGtkWebView::RetryAsked>(
      content, (std::string("script-message-received::") + WebRetryMessage).c_str(), this);
  gtk_overlay_add_overlay(Overlay, FView.get());
  // Above the page, letting the pointer through to it.
  g_object_set_data(G_OBJECT(FLine.get()), LineKey, this);
  ConnectSignal<&TGtkWebView::DrawProgress, FALSE>(FLine.get(), "draw", this);
  gtk_overlay_add_overlay(Overlay, FLine.get());
  gtk_overlay_set_overlay_pass_through(Overlay, FLine.get(), TRUE);
  FNotice = std::make_unique<TGtkNotice>(Overlay);
  FPrint = std::make_unique<TGtkPagePrint>(static_cast<IPagePrintSink&>(*this), FView.get());
  FResponsiveness = std::make_unique<TGtkResponsiveness>(FView.get(), [this] { Hung(); });
  FFind = std::make_unique<TGtkPageFind>(this->View(), [this](Integer Count) {
    if (FSink) FSink->WebFound(Count);
  });
}

TGtkWebView::~TGtkWebView() {
  // Any dialog the page opened goes first, with the page.
  FPrint.reset();
  FFind.reset();
  FResponsiveness.reset();
  CloseScriptDialog();
  LeaveFailurePage();
  PageLeft();
  DisarmStallTimer();
  if (FFirstPageSource) g_source_remove(FFirstPageSource);
  g_signal_handlers_disconnect_by_data(WebKit().web_view_get_user_content_manager(View()), this);
  g_signal_handlers_disconnect_by_data(FView.get(), this);
  g_object_set_data(G_OBJECT(FView.get()), ViewKey, nullptr);
  gtk_widget_destroy(FView.get());
  g_signal_handlers_disconnect_by_data(FLine.get(), this);
  g_object_set_data(G_OBJECT(FLine.get()), LineKey, nullptr);
  gtk_widget_destroy(FLine.get());
}

TGtkWebView* TGtkWebView::Of(WebKitWebView* View) {
  return View ? static_cast<TGtkWebView*>(g_object_get_data(G_OBJECT(View), ViewKey)) : nullptr;
}

WebKitWebView* TGtkWebView::View() const {
  return G_TYPE_CHECK_INSTANCE_CAST(FView.get(), WebKit().web_view_get_type(), WebKitWebView);
}

bool TGtkWebView::Place(GtkWidget* Child, GdkRectangle& Allocation) {
  if (auto* self = static_cast<TGtkWebView*>(g_object_get_data(G_OBJECT(Child), LineKey))) {
    Allocation = {self->FBounds.Left, self->FBounds.Top, std::max(self->FBounds.Width(), 1), LineHeight};
    return true;
  }
  auto* self = static_cast<TGtkWebView*>(g_object_get_data(G_OBJECT(Child), ViewKey));
  if (!self) return false;
  Allocation = OverlayAllocation(Child, self->FBounds);
  return true;
}

void TGtkWebView::SetBounds(const TRect& Client) {
  if (Client == FBounds) return;
  FBounds = Client;
  gtk_widget_queue_resize(FView.get());
  gtk_widget_queue_resize(FLine.get());
}

void TGtkWebView::SetVisible(bool Visible) {
  FVisible = Visible;
  if (Visible) WaitForFirstPage();
  // While it waits, the view is laid out, so that the page's process
  // takes its size ahead, but it stays off screen.
  gtk_widget_set_child_visible(FView.get(), !FAwaitingFirstPage);
  gtk_widget_set_visible(FView.get(), Visible);
  UpdateProgressLine();
}

void TGtkWebView::WaitForFirstPage() {
  if (!FAwaitingFirstPage || FFirstPageSource) return;
  FFirstPageSource = g_timeout_add_full(G_PRIORITY_DEFAULT, FirstPageWaitMs,
                                        &gtk_guard::TIdleThunk<&TGtkWebView::FirstPageWaitTimedOut>::Call, this,
                                        nullptr);
  g_source_set_name_by_id(FFirstPageSource, "first page");
}

void TGtkWebView::FirstPageWaitTimedOut() {
  FFirstPageSource = 0;
  EndFirstPageWait();
}

void TGtkWebView::EndFirstPageWait() {
  if (!FAwaitingFirstPage) return;
  FAwaitingFirstPage = false;
  if (FFirstPageSource) g_source_remove(std::exchange(FFirstPageSource, 0));
  gtk_widget_set_child_visible(FView.get(), TRUE);
  if (FVisible && FSink) FSink->WebViewShown();
}

void TGtkWebView::SetProgressColor(std::uint32_t Rgb) {
  FProgressRgb = Rgb;
  gtk_widget_queue_draw(FLine.get());
}

void TGtkWebView::Navigate(const String& Url) {
  ShowProgress(FirstProgress);
  // Also a new lookup that changes only the fragment, which a hung page
  // would never answer with a load event.
  ArmStallTimer();
  FRefusedRedirect.clear();
  FPendingUri = ToUtf8(Url);
  CloseScriptDialog();
  WebKit().web_view_load_uri(View(), ToUtf8(Url).c_str());
}

void TGtkWebView::GoBack() {
  if (MayGoBack(View())) WebKit().web_view_go_back(View());
}

void TGtkWebView::GoForward() { WebKit().web_view_go_forward(View()); }

void TGtkWebView::Reload(bool BypassCache) {
  // The failure page stands for the address that failed: that is loaded
  // again, as by its own button.
  if (!FFailedUri.empty()) return RetryAsked(nullptr);
  const TWebKit& webkit = WebKit();
  if (BypassCache) {
    webkit.web_view_reload_bypass_cache(View());
  } else {
    webkit.web_view_reload(View());
  }
}

void TGtkWebView::StopLoading() { WebKit().web_view_stop_loading(View()); }

bool TGtkWebView::Loading() const { return FLoading || WebKit().web_view_is_loading(View()); }

void TGtkWebView::SetZoom(Integer Percent) { WebKit().web_view_set_zoom_level(View(), Percent / 100.0); }

void TGtkWebView::Print() {
  const TWebKit& webkit = WebKit();
  TGObjectPtr<WebKitPrintOperation> operation(webkit.print_operation_new(View()));
  FPrint->Asked(operation.get());
}

void TGtkWebView::Focus() {
  gtk_widget_set_can_focus(FView.get(), TRUE);
  gtk_widget_grab_focus(FView.get());
}

void TGtkWebView::ShowProgress(double Progress) {
  FLoading = true;
  FProgress = std::max(Progress, FirstProgress);
  UpdateProgressLine();
}

void TGtkWebView::HideProgress() {
  FLoading = false;
  UpdateProgressLine();
}

void TGtkWebView::ShowDownloadProgress(double Progress) {
  FDownloading = true;
  FDownloadProgress = std::max(Progress, FirstProgress);
  UpdateProgressLine();
}

void TGtkWebView::EndDownloadProgress() {
  FDownloading = false;
  UpdateProgressLine();
}

void TGtkWebView::UpdateProgressLine() {
  gtk_widget_set_visible(FLine.get(), (FLoading || FDownloading) && FVisible);
  gtk_widget_queue_draw(FLine.get());
}

bool TGtkWebView::DrawProgress(cairo_t* Cr) {
  int width = gtk_widget_get_allocated_width(FLine.get());
  cairo_set_source_rgb(Cr, ((FProgressRgb >> 16) & 0xFF) / 255.0, ((FProgressRgb >> 8) & 0xFF) / 255.0,
                       (FProgressRgb & 0xFF) / 255.0);
  // A page's load comes first: it is what the user waits for in the window.
  double progress = FLoading ? FProgress : FDownloadProgress;
  cairo_rectangle(Cr, 0, 0, width * std::min(progress, 1.0), LineHeight);
  cairo_fill(Cr);
  return true;
}

void TGtkWebView::LoadChanged(WebKitLoadEvent Event) {
  if (Event == WEBKIT_LOAD_STARTED) {
    FStalled = false;
    const char* uri = WebKit().web_view_get_uri(View());
    FPendingUri = uri ? uri : "";
    ShowProgress(FirstProgress);
  }
  if (Event == WEBKIT_LOAD_COMMITTED || Event == WEBKIT_LOAD_FINISHED) EndFirstPageWait();
  // The page the user sees now: not the program's failure page, nor the
  // engine's warm-up page.
  std::string committed;
  if (Event == WEBKIT_LOAD_COMMITTED) {
    PageLeft();
    // The failure page is up until another page takes its place.
    FRefusedRedirect.clear();
    FPendingUri.clear();
    const char* uri = WebKit().web_view_get_uri(View());
    if (!uri || FFailedUri != uri) LeaveFailurePage();
    if (uri && FFailedUri != uri && !ShowsWarmUp(View())) committed = uri;
  }
  if (Event != WEBKIT_LOAD_FINISHED) {
    ArmStallTimer();
    if (!committed.empty() && FSink) FSink->WebPageCommitted(FromUtf8(committed));
    return;
  }
  DisarmStallTimer();
  HideProgress();
  if (!FSink) return;
  const char* uri = WebKit().web_view_get_uri(View());
  FSink->WebLoadFinished(FromUtf8(uri ? uri : ""));
}

bool TGtkWebView::LoadFailed(WebKitLoadEvent, const char* Uri, GError* Error) {
  EndFirstPageWait();
  const TWebKit& webkit = WebKit();
  if (Error->domain == webkit.network_error_quark() && Error->code == WEBKIT_NETWORK_ERROR_CANCELLED) {
    if (FStalled)
      ShowFailure(TWebFailure::TimedOut, Uri, Translate("No progress for 30 seconds; the load was stopped."));
    return true;
  }
  if (Error->domain == webkit.policy_error_quark() &&
      Error->code == WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) {
    // A load sent on to an address the page may not show would leave a
    // blank page; any other refusal leaves the page as it is.
    if (!FRefusedRedirect.empty()) ShowRefused(std::exchange(FRefusedRedirect, {}));
    return true;
  }
  ShowFailure(TWebFailure::Unreachable, Uri, Error->message);
  return true;
}

void TGtkWebView::ShowRefused(const std::string& Target) {
  // Under the address the load started at, which 重试 loads again.
  ShowFailure(TWebFailure::Refused, FPendingUri.c_str(),
              TranslateFormat("It was sent on to %1$s; only http and https addresses are shown.",
                              {AddressForLine(Target)}));
}

bool TGtkWebView::TlsFailed(const char* Uri, GTlsCertificate*, GTlsCertificateFlags) {
  EndFirstPageWait();
  ShowFailure(TWebFailure::Untrusted, Uri,
              Translate("The site's certificate is not trusted; the page was not loaded."));
  return true;
}

void TGtkWebView::ShowFailure(TWebFailure Failure, const char* Uri, const std::string& Reason) {
  WriteStderrLine(TranslateFormat("%1$s could not be shown: %2$s",
                                  {Uri ? AddressForLine(Uri) : Translate("the page"), Reason}));
  LeaveFailurePage();
  const TWebKit& webkit = WebKit();
  FRetryScript = webkit.user_script_new_for_world(WebRetryScript().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                  WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, WebRetryWorld,
                                                  nullptr, nullptr);
  webkit.user_content_manager_add_script(webkit.web_view_get_user_content_manager(View()), FRetryScript);
  // Under the failing address, so that the page's retry reloads it.
  std::string html = WebFailurePageHtml(Failure, Uri ? Uri : "", Reason);
  webkit.web_view_load_alternate_html(View(), html.c_str(), Uri, nullptr);
  FFailedUri = Uri ? Uri : "";
}

void TGtkWebView::RetryAsked(gpointer) {
  if (FFailedUri.empty()) return;
  std::string uri = std::move(FFailedUri);
  LeaveFailurePage();
  WebKit().web_view_load_uri(View(), uri.c_str());
}

void TGtkWebView::LeaveFailurePage() {
  FFailedUri.clear();
  if (!FRetryScript) return;
  const TWebKit& webkit = WebKit();
  webkit.user_content_manager_remove_script(webkit.web_view_get_user_content_manager(View()), FRetryScript);
  webkit.user_script_unref(std::exchange(FRetryScript, nullptr));
}

void TGtkWebView::Progressed(GParamSpec*) {
  const TWebKit& webkit = WebKit();
  const double progress = webkit.web_view_get_estimated_load_progress(View());
  // A lookup that changes only the fragment ends here: it has no load
  // events.
  if (progress >= 1.0 && !webkit.web_view_is_loading(View())) {
    DisarmStallTimer();
    FPendingUri.clear();
    HideProgress();
    return;
  }
  if (FStallSource) ArmStallTimer();
  if (FLoading) ShowProgress(progress);
}

void TGtkWebView::ArmStallTimer() {
  DisarmStallTimer();
  FStallSource = g_timeout_add_seconds_full(
      G_PRIORITY_DEFAULT, StallSeconds, &gtk_guard::TIdleThunk<&TGtkWebView::Stalled>::Call, this, nullptr);
  g_source_set_name_by_id(FStallSource, "page load stalled");
}

void TGtkWebView::DisarmStallTimer() {
  if (FStallSource) g_source_remove(std::exchange(FStallSource, 0));
}

void TGtkWebView::Stalled() {
  FStallSource = 0;
  FStalled = true;
  // The engine reports the stopped load as cancelled; LoadFailed shows it.
  WebKit().web_view_stop_loading(View());
}

void TGtkWebView::Crashed(WebKitWebProcessTerminationReason Reason) {
  const char* reason = Reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                           ? Translate("The page's process ran out of memory.")
                       : Reason == WEBKIT_WEB_PROCESS_CRASHED ? Translate("The page's process crashed.")
                                                              : Translate("The page's process was ended.");
  DisarmStallTimer();
  if (std::exchange(FHung, false)) {
    ShowFailure(TWebFailure::Unresponsive, WebKit().web_view_get_uri(View()),
                Translate("The page's process did not answer for 10 seconds and was ended."));
    return;
  }
  // The engine ends a page's process that a redirect sends to a local
  // file, before it asks us or says where to: a page whose process ends
  // before it is shown is not loaded again, since it would end again.
  if (!FPendingUri.empty()) {
    ShowFailure(TWebFailure::Stopped, FPendingUri.c_str(),
                TranslateFormat("%1$s It ended before the page was shown and was not started again.", {reason}));
    return;
  }
  if (FRestarts.Take(TRestartBudget::TClock::now())) {
    // A dead page would leave a blank area: load it again.
    WriteStderrLine(TranslateFormat("the web page's process ended (%1$s); reloading", {reason}));
    WebKit().web_view_reload(View());
    return;
  }
  ShowFailure(TWebFailure::Stopped, WebKit().web_view_get_uri(View()), reason);
}

void TGtkWebView::Hung() {
  FHung = true;
  // The engine reports the ended process; Crashed shows why.
  WebKit().web_view_terminate_web_process(View());
}

bool TGtkWebView::PermissionRequested(WebKitPermissionRequest* Request) {
  const TWebKit& webkit = WebKit();
  if (!G_TYPE_CHECK_INSTANCE_TYPE(Request, webkit.pointer_lock_permission_request_get_type())) return false;
  webkit.permission_request_deny(Request);
  return true;
}

bool TGtkWebView::ScriptDialogShown(WebKitScriptDialog* Dialog) {
  CloseScriptDialog();
  FScriptDialog = WebKit().script_dialog_ref(Dialog);
  // The engine's own dialog shows it.
  return false;
}

void TGtkWebView::CloseScriptDialog() {
  if (!FScriptDialog) return;
  const TWebKit& webkit = WebKit();
  // Answers it as cancelled, unless the user has answered it already.
  webkit.script_dialog_close(FScriptDialog);
  webkit.script_dialog_unref(std::exchange(FScriptDialog, nullptr));
}

GtkWidget* TGtkWebView::CreateRequested(WebKitNavigationAction* Action) {
  OpenOutside(Action);
  return nullptr;
}

namespace {
const char* RequestedUri(WebKitNavigationAction* Action) {
  const TWebKit& webkit = WebKit();
  WebKitURIRequest* request = Action ? webkit.navigation_action_get_request(Action) : nullptr;
  return request ? webkit.uri_request_get_uri(request) : nullptr;
}
}  // namespace

bool TGtkWebView::MayHandOut(const char* Uri) {
  if (MayOpenOutside(Uri)) return true;
  ReportFromPage(Translate("refused addresses"),
                 TranslateFormat("not opening %1$s from the page: only http, https and mailto addresses are opened",
                                 {AddressForLine(Uri)}));
  return false;
}

void TGtkWebView::OpenOutside(WebKitNavigationAction* Action) {
  const char* uri = RequestedUri(Action);
  if (!uri || !*uri || g_str_equal(uri, "about:blank")) return;
  if (!MayHandOut(uri)) return;
  if (!TakeUserAction(TUserAsk::Launch)) {
    ReportFromPage(Translate("addresses not opened"),
                   TranslateFormat("not opening %1$s from the page: one address for each click or key in the page, "
                                   "and a few a minute",
                                   {AddressForLine(uri)}));
    return;
  }
  // A mail program takes more than a message from its address's fields.
  FOpenOnDesktop(FromUtf8(WebAddressScheme(uri) == "mailto" ? MailtoForDesktop(uri) : std::string(uri)));
}

void TGtkWebView::OpenAsked(const std::string& Uri) {
  if (!MayHandOut(Uri.c_str())) return;
  FOpenOnDesktop(FromUtf8(WebAddressScheme(Uri) == "mailto" ? MailtoForDesktop(Uri) : Uri));
}

bool TGtkWebView::DecidePolicy(WebKitPolicyDecision* Decision, WebKitPolicyDecisionType Type) {
  if (Type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return false;
  const TWebKit& webkit = WebKit();
  WebKitNavigationAction* action =
      webkit.navigation_policy_decision_get_navigation_action(G_TYPE_CHECK_INSTANCE_CAST(
          Decision, webkit.navigation_policy_decision_get_type(), WebKitNavigationPolicyDecision));
  if (Type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    OpenOutside(action);
    webkit.policy_decision_ignore(Decision);
    return true;
  }
  const char* uri = RequestedUri(action);
  if (webkit.navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_BACK_FORWARD &&
      ReturnsToWarmUp(View(), uri)) {
    webkit.policy_decision_ignore(Decision);
    return true;
  }
  if (uri && MayShowInPage(uri)) return false;
  webkit.policy_decision_ignore(Decision);
  // A mail address goes to the mail program, as from a new window.
  if (uri && WebAddressScheme(uri) == "mailto") {
    OpenOutside(action);
    return true;
  }
  if (webkit.navigation_action_is_redirect(action)) FRefusedRedirect = uri ? uri : "";
  ReportFromPage(Translate("refused addresses"),
                 TranslateFormat("not showing %1$s in the page: only http and https addresses are shown",
                                 {uri ? AddressForLine(uri) : Translate("(no address)")}));
  return true;
}

bool TGtkWebView::Pressed(GdkEventButton* Event) {
  UserActed();
  gtk_widget_set_can_focus(FView.get(), TRUE);
  gtk_widget_grab_focus(FView.get());
  if (Event->button <= 3 || !FSink) return false;
  // The second and third press of a quick series come as presses too.
  if (Event->type != GDK_BUTTON_PRESS) return FSideButtonTaken;
  // The sink may close the window, and this view with it.
  std::weak_ptr<int> life = FLife;
  const bool taken = FSink->WebButtonDown(Event->button);
  if (!life.expired()) FSideButtonTaken = taken;
  return taken;
}

bool TGtkWebView::Released(GdkEventButton* Event) { return Event->button > 3 && FSideButtonTaken; }

bool TGtkWebView::KeyPressed(GdkEventKey* Event) {
  // A key the page left alone comes back from the engine, to go on to the
  // window: the sink has had it already.
  const TKeySeen key{Event->time, Event->keyval, Event->state, Event->hardware_keycode};
  if (key == std::exchange(FLastKey, key)) return false;
  UserActed();
  if (!FSink) return false;
  const TKeyLevels levels =
      KeyLevels(gdk_keymap_get_for_display(gtk_widget_get_display(FView.get())), Event->hardware_keycode);
  const Word vk = VirtualKey(Event->keyval, levels);
  if (vk == 0 || (vk == VK_ESCAPE && FPageFullScreen)) return false;
  return FSink->WebKeyDown(vk, KeyShiftState(Event->state, vk, true));
}

bool TGtkWebView::Scrolled(GdkEventScroll* Event) {
  if (!(Event->state & GDK_CONTROL_MASK) || !FSink) return false;
  double dy = 0;
  if (Event->direction == GDK_SCROLL_SMOOTH) {
    dy = Event->delta_y;
  } else if (Event->direction == GDK_SCROLL_UP || Event->direction == GDK_SCROLL_DOWN) {
    dy = Event->direction == GDK_SCROLL_UP ? -1 : 1;
  }
  // Sideways with Ctrl held neither scrolls nor zooms.
  if (dy != 0) FSink->WebZoomWheel(dy);
  return true;
}

bool TGtkWebView::PageEntersFullScreen() {
  FPageFullScreen = true;
  // Handled: the engine leaves the window as it is.
  return true;
}

bool TGtkWebView::PageLeavesFullScreen() {
  FPageFullScreen = false;
  return true;
}

void TGtkWebView::UserActed() {
  const auto now = TActionBudget::TClock::now();
  FLaunches.Acted(now);
  FDownloads.Acted(now);
  FPrints.Acted(now);
}

void TGtkWebView::ReportFromPage(const std::string& Kind, std::string Line) {
  if (auto line = FReports.Report(Kind, std::move(Line))) WriteStderrLine(*line);
}

void TGtkWebView::PageLeft() {
  for (const std::string& line : FReports.PageLeft()) WriteStderrLine(line);
}

bool TGtkWebView::TakeUserAction(TUserAsk What) {
  const auto now = TActionBudget::TClock::now();
  switch (What) {
    case TUserAsk::Launch:
      return FLaunches.Take(now);
    case TUserAsk::Download:
      return FDownloads.Take(now);
    case TUserAsk::Print:
      return FPrints.Take(now);
  }
  return false;
}

void TGtkWebView::FocusMoved(GParamSpec*) {
  // Focus moved elsewhere in the window: the next keys are the form's.
  if (!gtk_widget_is_focus(FView.get())) gtk_widget_set_can_focus(FView.get(), FALSE);
}

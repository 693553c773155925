#include "backend/gtk/GtkWebSession.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "backend/gtk/GtkCacheHome.h"
#include "backend/gtk/GtkGuard.h"
#include "backend/gtk/GtkPageMenu.h"
#include "backend/gtk/GtkWebKit.h"
#include "backend/gtk/GtkWebSandbox.h"
#include "core/Translate.h"
#include "web/KeptData.h"
#include "web/PrivateFolder.h"

TGtkWebSession::~TGtkWebSession() {
  if (FStepSource) g_source_remove(FStepSource);
  if (FDropSource) g_source_remove(FDropSource);
  DropReadyView();
  FContext.reset();
  if (FDataLock >= 0) close(FDataLock);
}

void TGtkWebSession::DropReadyView() {
  TGObjectPtr<GtkWidget> view = std::move(FReadyView);
  if (!view) return;
  g_signal_handlers_disconnect_by_data(view.get(), this);
  gtk_widget_destroy(view.get());
}

WebKitWebContext* TGtkWebSession::Context() {
  if (FContext) return FContext.get();
  FContext.reset(NewContext());
  FDownloads.Watch(FContext.get());
  // The desktop's proxy settings (the default) asked for by name: the
  // network process then sets up what reads them (a settings backend and
  // its bus connection) while the page is readied, rather than on the
  // lookup's first request, which it held up.
  const TWebKit& webkit = WebKit();
  webkit.website_data_manager_set_network_proxy_settings(
      webkit.web_context_get_website_data_manager(FContext.get()), WEBKIT_NETWORK_PROXY_MODE_DEFAULT, nullptr);
  return FContext.get();
}

namespace {
std::string UserDir(const char* Base) {
  const char* id = g_get_prgname();
  gchar* path = g_build_filename(Base, id && *id ? id : "vantrope", "web", nullptr);
  std::string dir(path);
  g_free(path);
  return dir;
}
}  // namespace

bool TGtkWebSession::MakeDataFolders(const std::string& Data, const std::string& Cache) {
  for (const std::string& folder : {Data, Cache}) {
    const std::string problem = MakePrivateFolder(folder);
    if (problem.empty()) continue;
    WriteStderrLine(
        TranslateFormat("cannot keep web data in %1$s (%2$s); logins made here last only until this "
                        "window closes",
                        {folder, problem}));
    return false;
  }
  return true;
}

WebKitWebContext* TGtkWebSession::NewContext() {
  const TWebKit& webkit = WebKit();
  WebKitWebContext* context = KeptDataContext();
  if (!context) context = webkit.web_context_new_ephemeral();
  // Before its first page's process starts, which is when it counts.
  webkit.web_context_set_sandbox_enabled(context, FOptions.Sandbox);
  return context;
}

WebKitWebContext* TGtkWebSession::KeptDataContext() {
  const TWebKit& webkit = WebKit();
  std::string data = UserDir(g_get_user_data_dir());
  std::string cache = UserDir(UserCacheHome().c_str());
  if (!MakeDataFolders(data, cache)) return nullptr;
  std::string lock = data + "/lock";
  // The engine's stores are not made to be shared between two programs
  // at once: the first instance keeps them, a second runs without.
  int fd = open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  int error = errno;
  if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (fd >= 0) {
      close(fd);
      WriteStderrLine(
          TranslateFormat("another instance is using the kept web data in %1$s; logins made here last "
                          "only until this window closes",
                          {data}));
    } else {
      WriteStderrLine(
          TranslateFormat("cannot keep web data in %1$s (%2$s); logins made here last only until this "
                          "window closes",
                          {data, std::strerror(error)}));
    }
    return nullptr;
  }
  FDataLock = fd;
  WebKitWebsiteDataManager* manager = webkit.website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  webkit.website_data_manager_set_itp_enabled(manager, TRUE);
  WebKitWebContext* context = webkit.web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  ReportFullDisk(data, cache);
  KeepCookies(context, data + "/cookies.sqlite");
  return context;
}

void TGtkWebSession::ReportFullDisk(const std::string& Data, const std::string& Cache) {
  // The engine still reads what it kept; only what it writes is lost.
  for (const std::string& folder : {Data, Cache}) {
    if (!NearlyFull(folder)) continue;
    WriteStderrLine(TranslateFormat("the disk that holds %1$s is full; what sites store from now on (logins, "
                                    "stored pages) lasts only until this window closes",
                                    {folder}));
    return;
  }
}

void TGtkWebSession::KeepCookies(WebKitWebContext* Context, const std::string& Store) {
  std::string problem;
  const std::string kept = SetAsideDamagedStore(Store, problem);
  if (!problem.empty()) {
    // Opened, it would keep no login and warn at every one.
    WriteStderrLine(TranslateFormat("the cookie store %1$s is damaged and cannot be set aside (%2$s); logins "
                                    "made here last only until this window closes",
                                    {Store, problem}));
    return;
  }
  if (!kept.empty())
    WriteStderrLine(TranslateFormat("the cookie store %1$s was damaged; it is kept as %2$s and a new one is "
                                    "started, so sites may ask you to log in again",
                                    {Store, kept}));
  const TWebKit& webkit = WebKit();
  webkit.cookie_manager_set_persistent_storage(webkit.web_context_get_cookie_manager(Context), Store.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
}

TGObjectPtr<GtkWidget> TGtkWebSession::NewView() {
  const TWebKit& webkit = WebKit();
  TGObjectPtr<GtkWidget> widget(GTK_WIDGET(g_object_ref_sink(webkit.web_view_new_with_context(Context()))));
  auto* view = G_TYPE_CHECK_INSTANCE_CAST(widget.get(), webkit.web_view_get_type(), WebKitWebView);
  WebKitSettings* settings = webkit.web_view_get_settings(view);
  webkit.settings_set_enable_developer_extras(settings, FALSE);
  // Software drawing: works on every display, virtual ones included.
  webkit.settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  g_signal_connect(view, "context-menu", G_CALLBACK(FitPageMenu), nullptr);
  return widget;
}

std::optional<std::string> TGtkWebSession::Unavailable() {
  if (!FOptions.Sandbox) return std::nullopt;
  const std::string& problem = WebSandboxProblem();
  if (problem.empty()) return std::nullopt;
  // TRANSLATORS: %1$s says why the sandbox cannot start, %2$s is the
  // user's settings file.
  std::string message = TranslateFormat(
      "Pages are not shown: the web engine's sandbox, which keeps a page away from your files, cannot start "
      "on this system (%1$s). To show pages without it, put Sandbox=false in group [Web] of %2$s and start "
      "the program again.",
      {problem, FOptions.SettingsFile});
  if (!std::exchange(FSandboxReported, true)) WriteStderrLine(message);
  return message;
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

std::string NamedHost(const std::string& Url) {
  GUri* uri = g_uri_parse(Url.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (!uri) return {};
  const char* host = g_uri_get_host(uri);
  std::string name = host && *host && !g_hostname_is_ip_address(host) ? host : "";
  g_uri_unref(uri);
  return name;
}

void TGtkWebSession::PrepareView(const std::string& Url) {
  if (std::string host = NamedHost(Url); !host.empty() && host != FPrefetchHost) {
    FPrefetchHost = std::move(host);
    // With the session up, at once; else once it is.
    if (FContext) PrefetchHost();
  }
  if (FPreparing || FReadyView) return;
  FPreparing = true;
  // The library loads, and then the sandbox is tried, on threads of their
  // own; the rest must be done here.
  LoadWebKitInBackground(FLife, [this] {
    if (!FPreparing) return;
    if (!FOptions.Sandbox) return ScheduleStep();
    CheckWebSandboxInBackground(FLife, [this] {
      if (FPreparing) ScheduleStep();
    });
  });
}

void TGtkWebSession::ScheduleStep() {
  if (!FStepSource) FStepSource = IdleOnce<&TGtkWebSession::Step>(G_PRIORITY_DEFAULT_IDLE, this, "preload");
}

void TGtkWebSession::Step() {
  FStepSource = 0;
  if (Unavailable()) {
    FPreparing = false;
    return;
  }
  if (!FContext) {
    Context();
    PrefetchHost();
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

void TGtkWebSession::PrefetchHost() {
  // The name only: nothing goes to the site until its page is asked for.
  if (!FPrefetchHost.empty()) WebKit().web_context_prefetch_dns(FContext.get(), FPrefetchHost.c_str());
}

void TGtkWebSession::ReadyViewEnded(int) {
  if (!FDropSource)
    FDropSource = IdleOnce<&TGtkWebSession::DropEndedView>(G_PRIORITY_DEFAULT, this, "page ended");
}

void TGtkWebSession::DropEndedView() {
  FDropSource = 0;
  DropReadyView();
}

#include "backend/gtk/GtkBackend.h"

#include <gtk/gtk.h>

#include <clocale>
#include <string>
#include <utility>

#include "backend/gtk/GtkCacheHome.h"
#include "backend/gtk/GtkDesktopSettings.h"
#include "backend/gtk/GtkDialogs.h"
#include "backend/gtk/GtkGuard.h"
#include "backend/gtk/GtkTheme.h"
#include "backend/gtk/GtkWebSession.h"
#include "backend/gtk/GtkWindow.h"
#include "core/Translate.h"
#include "graphics/FontResolver.h"
#include "graphics/Handles.h"

namespace {
using TWork = std::function<void()>;

gboolean RunTimer(gpointer Data) {
  GuardCallback("timer", [&] { (*static_cast<TWork*>(Data))(); });
  return G_SOURCE_CONTINUE;
}

gboolean RunPosted(gpointer Data) {
  GuardCallback("posted work", [&] { (*static_cast<TWork*>(Data))(); });
  return G_SOURCE_REMOVE;
}

void FreeWork(gpointer Data) { delete static_cast<TWork*>(Data); }

std::string DisplayName() {
  const char* wayland = g_getenv("WAYLAND_DISPLAY");
  const char* x11 = g_getenv("DISPLAY");
  std::string where = std::string("DISPLAY=") + (x11 ? x11 : "(unset)");
  if (wayland) where += std::string(", WAYLAND_DISPLAY=") + wayland;
  return where;
}

// Settings of the web engine made here, unless the user made them; the
// programs the desktop opens for us do not get them.
struct TEngineSetting {
  const char* Variable;
  bool SetHere;
};
TEngineSetting gEngineSettings[] = {
    // Pages are drawn in software (GtkWebView.cpp), so the web engine need
    // not probe the graphics stack, which costs it a few hundred
    // milliseconds on the GUI thread when it starts.
    {"WEBKIT_DISABLE_COMPOSITING_MODE", false},
    // Once readied, the engine would wake this process every few seconds
    // to read the system's memory figures, also while the window waits
    // idle for a name.
    {"WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR", false},
};
}  // namespace

void InstallGtkBackend(int* argc, char*** argv, const TWebOptions& Web) {
  // Before GTK starts any thread that could read the environment.
  for (TEngineSetting& setting : gEngineSettings) {
    if (g_getenv(setting.Variable)) continue;
    g_setenv(setting.Variable, "1", TRUE);
    setting.SetHere = true;
  }
  if (Web.Sandbox) NarrowCacheHome(g_get_prgname() && *g_get_prgname() ? g_get_prgname() : "vantrope");
  // Font files are read while GTK connects to the display and loads its
  // theme, rather than after, when the window's first text is measured.
  OpenFallbackFaces();
  if (!gtk_init_check(argc, argv)) {
    throw Exception(FromUtf8(TranslateFormat("Cannot open a display to show windows on (%1$s). Start the program "
                                             "in a desktop session, or under a virtual display (xvfb-run).",
                                             {DisplayName()})));
  }
  // GTK switched every locale category to the user's; numbers keep the
  // C form so that reading and writing them does not depend on it.
  std::setlocale(LC_NUMERIC, "C");
  // Before the first text is measured, so that it is measured as drawn.
  FollowScreenFontOptions(gdk_screen_get_default());
  SetBackend(std::make_unique<TGtkBackend>(Web));
}

TGtkBackend::TGtkBackend(const TWebOptions& Web) : FWebSession(std::make_unique<TGtkWebSession>(Web)) {}

TGtkBackend::~TGtkBackend() {
  for (const auto& [handle, source] : FTimers) g_source_remove(source);
}

std::unique_ptr<TNativeWindow> TGtkBackend::CreateWindow(INativeWindowSink& Sink) {
  return std::make_unique<TGtkWindow>(Sink, *FWebSession, [this](const String& Uri) { return ShellOpen(Uri); });
}

TSize TGtkBackend::ScreenSize() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
  if (!monitor && display) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return {0, 0};
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  return {area.width, area.height};
}

TTimerHandle TGtkBackend::StartTimer(Cardinal IntervalMs, std::function<void()> Tick) {
  // Idle priority: a tick waits until input and painting are done.
  guint source = g_timeout_add_full(G_PRIORITY_DEFAULT_IDLE, std::max<Cardinal>(IntervalMs, 1), RunTimer,
                                    new TWork(std::move(Tick)), FreeWork);
  TTimerHandle handle = FNextTimer++;
  FTimers[handle] = source;
  return handle;
}

void TGtkBackend::StopTimer(TTimerHandle Handle) {
  auto it = FTimers.find(Handle);
  if (it == FTimers.end()) return;
  g_source_remove(it->second);
  FTimers.erase(it);
}

void TGtkBackend::Post(std::function<void()> Work) {
  g_idle_add_full(G_PRIORITY_DEFAULT, RunPosted, new TWork(std::move(Work)), FreeWork);
}

bool TGtkBackend::HandleMessage() {
  g_main_context_iteration(nullptr, TRUE);
  return true;
}

bool TGtkBackend::MessagesPending() { return g_main_context_pending(nullptr); }

void TGtkBackend::ProcessMessages() {
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

Integer TGtkBackend::MessageBox(TNativeWindow* Owner, const String& Text, const String& Caption,
                                Cardinal Type) {
  auto* owner = dynamic_cast<TGtkWindow*>(Owner);
  return RunMessageBox(owner ? owner->Window() : nullptr, Text, Caption, Type);
}

bool TGtkBackend::ShellOpen(const String& Uri) {
  GError* error = nullptr;
  // The desktop's browser starts with the user's environment, not ours.
  TGObjectPtr<GAppLaunchContext> context(g_app_launch_context_new());
  for (const TEngineSetting& setting : gEngineSettings) {
    if (setting.SetHere) g_app_launch_context_unsetenv(context.get(), setting.Variable);
  }
  if (DesktopThemeDeferred()) g_app_launch_context_unsetenv(context.get(), "GTK_THEME");
  RestoreCacheHome(context.get());
  const bool launched = g_app_info_launch_default_for_uri(ToUtf8(Uri).c_str(), context.get(), &error);
  if (launched) return true;
  WriteStderrLine(TranslateFormat("cannot open %1$s: %2$s",
                                  {ToUtf8(Uri), error ? error->message : Translate("no reason given")}));
  if (error) g_error_free(error);
  return false;
}

String TGtkBackend::ClipboardText() {
  gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
  if (!text) return {};
  String result = FromUtf8(text);
  g_free(text);
  return result;
}

void TGtkBackend::SetClipboardText(const String& Text) {
  std::string utf8 = ToUtf8(Text);
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), utf8.c_str(),
                         static_cast<gint>(utf8.size()));
}

void TGtkBackend::SetApplicationIcon(const std::vector<std::vector<std::uint8_t>>& PngImages) {
  GList* icons = nullptr;
  for (size_t i = 0; i < PngImages.size(); ++i) {
    GError* error = nullptr;
    TGObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", &error));
    bool ok = loader && gdk_pixbuf_loader_write(loader.get(), PngImages[i].data(), PngImages[i].size(), &error);
    // Closing finishes the image; a loader must be closed even when the
    // image is given up.
    if (loader) ok = gdk_pixbuf_loader_close(loader.get(), ok ? &error : nullptr) && ok;
    GdkPixbuf* icon = ok ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;
    if (icon) {
      icons = g_list_append(icons, g_object_ref(icon));
    } else {
      WriteStderrLine(
          TranslateFormat("application icon %1$s is not a usable PNG image: %2$s",
                          {std::to_string(i + 1), error ? error->message : Translate("no picture in it")}));
    }
    if (error) g_error_free(error);
  }
  gtk_window_set_default_icon_list(icons);
  g_list_free_full(icons, g_object_unref);
}

String TGtkBackend::StandardCaption(const String& Caption) { return ToolkitCaption(Caption); }
TCaretBlink TGtkBackend::CaretBlink() { return CaretBlinkOf(gtk_settings_get_default()); }

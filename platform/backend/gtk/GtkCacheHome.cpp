#include "backend/gtk/GtkCacheHome.h"

#include <optional>

namespace {
constexpr const char* kCacheHome = "XDG_CACHE_HOME";
// The variable as the desktop set it (nothing when unset), once narrowed.
std::optional<std::optional<std::string>> gDesktopValue;
}  // namespace

std::string UserCacheHome() {
  if (!gDesktopValue) return g_get_user_cache_dir();
  const std::optional<std::string>& value = *gDesktopValue;
  // As GLib reads it: a relative path counts as none.
  if (value && g_path_is_absolute(value->c_str())) return *value;
  gchar* path = g_build_filename(g_get_home_dir(), ".cache", nullptr);
  std::string home(path);
  g_free(path);
  return home;
}

void NarrowCacheHome(const char* ApplicationId) {
  if (gDesktopValue) return;
  const gchar* value = g_getenv(kCacheHome);
  gDesktopValue = value ? std::optional<std::string>(value) : std::nullopt;
  gchar* ours = g_build_filename(UserCacheHome().c_str(), ApplicationId, nullptr);
  g_setenv(kCacheHome, ours, TRUE);
  g_free(ours);
}

void RestoreCacheHome(GAppLaunchContext* Context) {
  if (!gDesktopValue) return;
  if (*gDesktopValue) {
    g_app_launch_context_setenv(Context, kCacheHome, (*gDesktopValue)->c_str());
  } else {
    g_app_launch_context_unsetenv(Context, kCacheHome);
  }
}

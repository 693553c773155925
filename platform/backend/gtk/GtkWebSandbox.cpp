#include "backend/gtk/GtkWebSandbox.h"

#include <glib.h>

#include <mutex>

#include "backend/gtk/GtkBackgroundJob.h"
#include "core/Translate.h"

namespace {
// Where the engine looks for them: its build fixes the paths.
constexpr const char* kBubblewrap = "/usr/bin/bwrap";
constexpr const char* kDbusProxy = "/usr/bin/xdg-dbus-proxy";
// Enough of what bubblewrap says to tell why.
constexpr size_t kReasonLength = 200;

std::once_flag gCheckOnce;
std::string gProblem;

// The first line of what bubblewrap printed, cut short.
std::string FirstLine(const char* Text) {
  std::string line(Text ? Text : "");
  line = line.substr(0, line.find('\n'));
  if (line.size() > kReasonLength) line = line.substr(0, kReasonLength) + "...";
  return line;
}

std::string Check() {
  for (const char* tool : {kBubblewrap, kDbusProxy}) {
    if (!g_file_test(tool, G_FILE_TEST_IS_EXECUTABLE)) return TranslateFormat("%1$s is missing", {tool});
  }
  // The namespaces the engine asks for, and a process run in them.
  const gchar* argv[] = {kBubblewrap,     "--unshare-all", "--die-with-parent", "--ro-bind", "/", "/", "--proc",
                         "/proc",         "--dev",         "/dev",              "--",        "true", nullptr};
  gchar* errors = nullptr;
  gint status = 0;
  GError* error = nullptr;
  if (!g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr,
                    G_SPAWN_STDOUT_TO_DEV_NULL, nullptr, nullptr,
                    nullptr, &errors, &status, &error)) {
    std::string reason = TranslateFormat("%1$s cannot be started: %2$s", {kBubblewrap, error->message});
    g_error_free(error);
    return reason;
  }
  std::string said = FirstLine(errors);
  g_free(errors);
  if (g_spawn_check_wait_status(status, &error)) return {};
  std::string reason = said.empty() ? std::string(error->message) : said;
  g_error_free(error);
  return TranslateFormat("%1$s fails: %2$s", {kBubblewrap, reason});
}

void RunCheck() { gProblem = Check(); }

TGtkBackgroundJob gChecker("sandbox checked", [] { std::call_once(gCheckOnce, RunCheck); });
}  // namespace

void CheckWebSandboxInBackground(std::weak_ptr<int> Alive, std::function<void()> Done) {
  gChecker.WhenOver(std::move(Alive), std::move(Done));
}

const std::string& WebSandboxProblem() {
  std::call_once(gCheckOnce, RunCheck);
  return gProblem;
}

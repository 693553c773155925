#include "backend/gtk/GtkWebSandbox.h"

#include <glib.h>
#include <fcntl.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

// The engine has bubblewrap write its notes on each sandbox into a folder
// of its own in the desktop's runtime folder (the cache folder where the
// desktop set none). Where that folder cannot be made the engine does
// without them; where it is made but nothing can be written in it (a full
// disk), bubblewrap ends and the page never starts.
std::string NotesProblem() {
  gchar* parent = g_build_filename(g_get_user_runtime_dir(), ".flatpak", nullptr);
  gchar* folder = g_build_filename(parent, "vantrope-XXXXXX", nullptr);
  std::string problem;
  if (g_mkdir_with_parents(parent, 0700) == 0 && g_mkdtemp_full(folder, 0700)) {
    gchar* notes = g_build_filename(folder, "bwrapinfo.json", nullptr);
    const int fd = g_open(notes, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    // As much as bubblewrap writes there.
    const char bytes[512] = {};
    const ssize_t written = fd < 0 ? -1 : write(fd, bytes, sizeof bytes);
    // A file written short has met the end of the disk.
    if (written >= 0 && written < static_cast<ssize_t>(sizeof bytes)) errno = ENOSPC;
    if (written != static_cast<ssize_t>(sizeof bytes))
      problem = TranslateFormat("%1$s cannot be written (%2$s)", {parent, std::strerror(errno)});
    if (fd >= 0) close(fd);
    g_unlink(notes);
    g_rmdir(folder);
    g_free(notes);
  }
  g_free(folder);
  g_free(parent);
  return problem;
}

std::string Check() {
  for (const char* tool : {kBubblewrap, kDbusProxy}) {
    if (!g_file_test(tool, G_FILE_TEST_IS_EXECUTABLE)) return TranslateFormat("%1$s is missing", {tool});
  }
  if (std::string problem = NotesProblem(); !problem.empty()) return problem;
  // The namespaces the engine asks for, and a process run in them. Not a
  // user namespace by name: bubblewrap makes one itself where it needs one
  // (run by a user), and the engine asks for none where it does not (run by
  // root), which also works in a chroot, where the kernel refuses one.
  const gchar* argv[] = {kBubblewrap,     "--unshare-pid", "--unshare-net", "--unshare-ipc", "--unshare-uts",
                         "--unshare-cgroup-try", "--die-with-parent", "--ro-bind", "/", "/", "--proc", "/proc",
                         "--dev",         "/dev",          "--",            "true",          nullptr};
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

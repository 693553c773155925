// The program: reads its command line and its site, then shows one lookup
// window; the process ends with code 0 when it closes. A bad command line
// or site ends it with code 2, no display with code 1.
#include <glib.h>

#include <cstdio>

#include "BuildInfo.h"
#include "app/CommandLine.h"
#include "app/SiteConfig.h"
#include "app/uFmNoBorderCustom.h"
#include "backend/gtk/GtkBackend.h"
#include "backend/gtk/GtkStartup.h"
#include "controls/Forms.h"
#include "controls/WinApi.h"
#include "core/Translate.h"

namespace {
constexpr int kUsageStatus = 2;

bool StartDesktop(int* argc, char*** argv, const TWebOptions& Web) {
  // After the options are read: usage lines keep the command's own name.
  PrepareGtkStart(kApplicationId);
  try {
    InstallGtkBackend(argc, argv, Web);
  } catch (const Exception& e) {
    WriteStderrLine(ToUtf8(e.Message()));
    return false;
  }
  return true;
}
}  // namespace

int main(int argc, char** argv) {
  // Before the options are read: their errors and --help are messages too.
  StartTranslations(ProgramCatalogueDir(kCataloguesFromProgram));
  const TCommandLine line = ParseCommandLine(&argc, &argv, GtkOptionGroup());
  if (line.ExitStatus) {
    std::fputs(line.Output.c_str(), stdout);
    if (!line.Error.empty()) WriteStderrLine(line.Error);
    return *line.ExitStatus;
  }
  const TSiteSources sources = DesktopSiteSources(line.Site);
  const TSiteChoice site = ChooseLookupSite(sources);
  const TSandboxChoice sandbox = site.Site ? ChooseWebSandbox(sources) : TSandboxChoice{};
  const std::string& error = site.Site ? sandbox.Error : site.Error;
  if (!error.empty()) WriteStderrLine(error);
  if (!site.Site && site.Origin == TSiteOrigin::Option) return kUsageStatus;

  TWebOptions web;
  web.Sandbox = sandbox.Enabled;
  web.SettingsFile = SiteKeyFile(sources.UserConfigDir);
  const bool desktop = StartDesktop(&argc, &argv, web);
  if (!error.empty()) {
    // A key file or the build is wrong: say so on the desktop too, where a
    // program started from a menu has no terminal to print to.
    if (desktop) {
      Application->Initialize();
      MessageBoxW(nullptr, FromUtf8(error), u"Vantrope", MB_OK | MB_ICONERROR);
    }
    return kUsageStatus;
  }
  if (!desktop) return 1;
  Application->Initialize();
  Application->SetMainFormOnTaskBar(true);
  Application->SetTitle(u"DorimelVantrope");
  Application->CreateForm(FmNoBorderCustom);
  FmNoBorderCustom->SetLookupSite(*site.Site);
  FmNoBorderCustom->KeepZoomIn(std::string(g_get_user_state_dir()) + "/vantrope");
  Application->Run();
  return 0;
}

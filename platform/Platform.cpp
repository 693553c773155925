/*
 * Registers the platform's class groups in one guarded pass, and hands that function to
 * TApplication during static initialization.
 */
#include "Platform.h"

#include "Controls.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "Graphics.h"
#include "StdCtrls.h"
#include "TypInfo.h"
#include "WebBrowser.h"

void RegisterPlatformClasses() {
  static const bool registered = [] {
    RegisterCoreClasses();
    RegisterGraphicsClasses();
    RegisterControlsClasses();
    RegisterFormsClasses();
    RegisterStdCtrlsClasses();
    RegisterEditClasses();
    RegisterExtCtrlsClasses();
    RegisterWebBrowserClasses();
    return true;
  }();
  (void)registered;
}

namespace {
// Nothing reads the value: the lambda returns one so that a namespace-scope variable can run the
// call.
const bool gInitializer = [] {
  TApplication::RegisterInitializer(RegisterPlatformClasses);
  return true;
}();
}  // namespace

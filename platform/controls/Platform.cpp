/*
 * Registers the classes of each unit in turn, and only once: the work is the initialiser of a
 * function-local static, which C++ runs on the first call, even when several threads arrive
 * together.
 */
#include "controls/Platform.h"

#include "controls/ActnList.h"
#include "controls/Controls.h"
#include "controls/ExtCtrls.h"
#include "controls/Forms.h"
#include "controls/Menus.h"
#include "controls/StdCtrls.h"
#include "controls/WebBrowser.h"
#include "core/TypInfo.h"
#include "graphics/Graphics.h"

void RegisterPlatformClasses() {
  static const bool registered = [] {
    RegisterCoreClasses();
    RegisterGraphicsClasses();
    RegisterControlsClasses();
    RegisterMenusClasses();
    RegisterActnListClasses();
    RegisterFormsClasses();
    RegisterStdCtrlsClasses();
    RegisterEditClasses();
    RegisterExtCtrlsClasses();
    RegisterWebBrowserClasses();
    return true;
  }();
  (void)registered;
}

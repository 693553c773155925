/*
 * Registers the platform's classes before the kit's own, in one pass.
 */
#include "kit/Kit.h"

#include "controls/Platform.h"
#include "kit/FSControls.h"
#include "kit/FSEdit.h"
#include "kit/FSGraphics.h"
#include "kit/FSStdCtrls.h"

void RegisterKitClasses() {
  // Threads racing here run the initializer once; if it throws, the next call starts the list
  // again.
  static const bool registered = [] {
    RegisterPlatformClasses();
    RegisterFsGraphicsClasses();
    RegisterFsControlsClasses();
    RegisterFsStdCtrlsClasses();
    RegisterFsEditClasses();
    return true;
  }();
  (void)registered;
}

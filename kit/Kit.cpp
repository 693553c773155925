#include "Kit.h"

#include "FSControls.h"
#include "FSEdit.h"
#include "FSGraphics.h"
#include "FSStdCtrls.h"
#include "Forms.h"
#include "Platform.h"

void RegisterKitClasses() {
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

namespace {
// A program that links the kit has its classes ready after
// Application->Initialize.
const bool gInitializer = [] {
  TApplication::RegisterInitializer(RegisterKitClasses);
  return true;
}();
}  // namespace

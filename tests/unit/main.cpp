#include <gtest/gtest.h>

#include "backend/headless/HeadlessBackend.h"
#include "controls/Platform.h"
#include "kit/Kit.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  Headless();
  RegisterPlatformClasses();
  RegisterKitClasses();
  return RUN_ALL_TESTS();
}

#include <gtest/gtest.h>

#include "HeadlessBackend.h"
#include "Kit.h"
#include "Platform.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  Headless();
  RegisterPlatformClasses();
  RegisterKitClasses();
  return RUN_ALL_TESTS();
}

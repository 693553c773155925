#include "Backend.h"

#include "HeadlessBackend.h"

namespace {
// Never freed: forms may still close their windows while the program exits.
TBackend* gBackend = nullptr;
}  // namespace

TBackend& Backend() {
  if (!gBackend) Headless();
  return *gBackend;
}

void SetBackend(std::unique_ptr<TBackend> Value) {
  delete gBackend;
  gBackend = Value.release();
}

#include "backend/Backend.h"

#include <cairo.h>

#include <cstdio>
#include <cstdlib>

namespace {
// Never freed: forms may still close their windows while the program exits.
TBackend* gBackend = nullptr;
}  // namespace

TBackend& Backend() {
  if (!gBackend) {
    // A program error, not a user's: every entry point installs one first.
    std::fputs("No backend installed: call SetBackend() before using windows, timers or dialogs.\n", stderr);
    std::abort();
  }
  return *gBackend;
}

void SetBackend(std::unique_ptr<TBackend> Value) {
  delete gBackend;
  gBackend = Value.release();
}

cairo_surface_t* TNativeWindow::CreateBackBuffer(Integer Width, Integer Height) {
  return cairo_image_surface_create(CAIRO_FORMAT_RGB24, Width, Height);
}

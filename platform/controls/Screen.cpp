/*
 * Creates the global Screen during static initialisation, deletes it at exit, and asks the backend
 * for the size on each call.
 */
#include "controls/Screen.h"

#include <cstdlib>

#include "backend/Backend.h"

TScreen* Screen = nullptr;

namespace {
const bool gScreenCreated = [] {
  Screen = new TScreen(nullptr);
  std::atexit([] {
    delete Screen;
    Screen = nullptr;
  });
  return true;
}();
}  // namespace

Integer TScreen::Width() const { return Backend().ScreenSize().cx; }
Integer TScreen::Height() const { return Backend().ScreenSize().cy; }

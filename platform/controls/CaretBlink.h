// A text caret's blink, kept apart from what draws it: shown for a phase,
// hidden for a phase, as the desktop says (TCaretBlink), until it has
// blinked long enough without input; then it stays shown and no timer
// wakes the program up any more.
#pragma once

#include <functional>

#include "backend/Backend.h"

class TCaretBlinker {
 public:
  // Wanted: whether the caret is still to show (its box has the focus).
  // Changed: the caret showed or hid, or a tick found it no longer
  // wanted and stopped it.
  TCaretBlinker(std::function<bool()> Wanted, std::function<void()> Changed);
  ~TCaretBlinker();
  TCaretBlinker(const TCaretBlinker&) = delete;
  TCaretBlinker& operator=(const TCaretBlinker&) = delete;

  bool Shown() const { return FOn; }
  // Shows the caret and starts its schedule again, when wanted; a caret
  // that was hidden is reported changed.
  void Restart();
  // Hides the caret and stops its timer.
  void Stop();

 private:
  void StartPhase(Cardinal Ms);
  void Tick();

  std::function<bool()> FWanted;
  std::function<void()> FChanged;
  TTimerHandle FTimer = 0;
  bool FOn = false;
  // How long the current phase lasts, and how long the caret has blinked.
  Cardinal FPhaseMs = 0;
  Int64 FBlinkedMs = 0;
};

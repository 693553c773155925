#include "controls/CaretBlink.h"

#include <utility>

TCaretBlinker::TCaretBlinker(std::function<bool()> Wanted, std::function<void()> Changed)
    : FWanted(std::move(Wanted)), FChanged(std::move(Changed)) {}

TCaretBlinker::~TCaretBlinker() { Stop(); }

void TCaretBlinker::Restart() {
  if (!FWanted()) return;
  const bool wasShown = FOn;
  Stop();
  FOn = true;
  FBlinkedMs = 0;
  const TCaretBlink blink = Backend().CaretBlink();
  if (blink.Enabled) StartPhase(blink.ShownMs());
  // A key that changes nothing shows a hidden caret too.
  if (!wasShown) FChanged();
}

void TCaretBlinker::Stop() {
  if (FTimer) Backend().StopTimer(std::exchange(FTimer, 0));
  FOn = false;
}

void TCaretBlinker::StartPhase(Cardinal Ms) {
  FPhaseMs = Ms;
  FTimer = Backend().StartTimer(Ms, [this] { Tick(); });
}

void TCaretBlinker::Tick() {
  // The focus went without telling the box (its form was hidden).
  if (!FWanted()) {
    Stop();
    FChanged();
    return;
  }
  // Each phase has its own length, so each tick starts the next timer.
  Backend().StopTimer(std::exchange(FTimer, 0));
  FBlinkedMs += FPhaseMs;
  const TCaretBlink blink = Backend().CaretBlink();
  if (FOn) {
    if (!blink.Enabled || FBlinkedMs >= Int64{blink.TimeoutSeconds} * 1000) return;
    StartPhase(blink.HiddenMs());
  } else {
    StartPhase(blink.ShownMs());
  }
  FOn = !FOn;
  FChanged();
}

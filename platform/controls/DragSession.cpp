/*
 * Turns a press, moves and a release on one control into a drag with start, enter, move, leave,
 * drop and end events. A press only arms the drag; a later move starts it and picks the target
 * under the pointer, and the release drops or cancels. Points arrive in the source's client
 * coordinates and pass through screen coordinates to reach the target. Event handlers may destroy
 * controls, so liveness trackers are checked after events before members are used again.
 */
#include "controls/DragSession.h"

#include <cstdlib>
#include <utility>

TDragSession::TDragSession(TWinControl& Root, std::function<void(TCursor)> ShowCursor)
    : FForm(Root), FShowCursor(std::move(ShowCursor)) {}

TDragSession::~TDragSession() = default;

void TDragSession::Press(TControl& Source, TPoint Client) {
  Forget();
  FSourceAlive = std::make_unique<TComponentTracker>(&Source);
  FSource = &Source;
  FPending = true;
  FFrom = Client;
}

bool TDragSession::Tracking(const TControl& Source) const {
  return FSource == &Source && FSourceAlive && FSourceAlive->Alive() && (FPending || FActive);
}

// Cancels only a press that has not yet become a drag; an active drag carries on without the
// capture.
void TDragSession::CaptureLost(const TControl& Source) {
  if (FSource == &Source) FPending = false;
}

// Needs a live FSource. Falls back to the form where no control is hit, so the result is never
// null, and At is in the result's own coordinates.
TControl* TDragSession::TargetAt(TPoint Client, TPoint& At) const {
  const TPoint screen = FSource->ClientToScreen(Client);
  TControl* target = FForm.ControlAtPos(FForm.ScreenToClient(screen), false, true, true);
  if (!target) target = &FForm;
  At = target->ScreenToClient(screen);
  return target;
}

void TDragSession::Forget() {
  FSourceAlive.reset();
  FSource = nullptr;
  FPending = false;
  FActive = false;
  FTargetAlive.reset();
  FTarget = nullptr;
  FAccepted = false;
}

void TDragSession::Move(TPoint Client) {
  if (!FSource || !FSourceAlive->Alive()) return;
  // An event may free the source, or the form and this with it.
  TComponentTracker formAlive(&FForm);
  TComponentTracker alive(FSource);
  // The form is tested first because Forget writes to members, which may have died with the form.
  auto gone = [&] {
    if (!formAlive.Alive()) return true;
    if (alive.Alive()) return false;
    Forget();
    return true;
  };
  // Either axis is enough: moving 0 across and exactly Threshold down starts the drag.
  if (FPending) {
    // The pointer must move a little first, or every click would drag.
    if (std::abs(Client.X - FFrom.X) < Threshold && std::abs(Client.Y - FFrom.Y) < Threshold) return;
    FPending = false;
    FActive = true;
    TDragObject* dragObject = nullptr;
    FSource->DoStartDrag(dragObject);
    if (gone() || !FActive) return;
  }
  if (!FActive) return;
  TPoint at;
  TControl* target = TargetAt(Client, at);
  // The tracker guards the pointer comparison, since a new control could reuse a freed target's
  // address.
  const bool same = FTargetAlive && FTargetAlive->Alive() && target == FTarget;
  if (!same) {
    if (FTargetAlive && FTargetAlive->Alive()) {
      const TPoint left = FTarget->ScreenToClient(FSource->ClientToScreen(Client));
      FTarget->DoDragOver(FSource, left.X, left.Y, dsDragLeave);
      if (gone()) return;
    }
    FTargetAlive = std::make_unique<TComponentTracker>(target);
    FTarget = target;
  }
  FAccepted = target->DoDragOver(FSource, at.X, at.Y, same ? dsDragMove : dsDragEnter);
  if (gone()) return;
  FShowCursor(FAccepted ? FSource->DragCursor() : crNoDrop);
}

bool TDragSession::Release(TPoint Client) {
  if (!FSource || !FSourceAlive->Alive()) return false;
  if (FPending) {
    Forget();
    return true;
  }
  if (!FActive) return false;
  TControl* source = FSource;
  TControl* target = FTargetAlive && FTargetAlive->Alive() ? FTarget : nullptr;
  const bool accepted = target && FAccepted;
  // State is cleared before the events run, so handlers find no drag in progress; the locals above
  // keep what is still needed.
  Forget();
  TComponentTracker formAlive(&FForm);
  TComponentTracker alive(source);
  const TPoint at = accepted ? target->ScreenToClient(source->ClientToScreen(Client)) : TPoint{0, 0};
  if (accepted) {
    TComponentTracker targetAlive(target);
    target->DoDragDrop(source, at.X, at.Y);
    if (!formAlive.Alive() || !alive.Alive()) return false;
    // A target freed by its own drop handler is reported to the source as null.
    if (!targetAlive.Alive()) target = nullptr;
  }
  source->DoEndDrag(accepted ? target : nullptr, at.X, at.Y);
  if (!formAlive.Alive() || !alive.Alive()) return false;
  FShowCursor(source->Cursor() != crDefault ? source->Cursor() : source->ClassCursor());
  return false;
}

bool TDragSession::StartsAt(const TControl& Control, TPoint Client, TShiftState Shift) {
  return Control.DragMode() == dmAutomatic && Control.DragStartsAt(Client, Shift);
}

void TDragSession::ControlPressed(TControl& Control, TPoint Client, TShiftState Shift) {
  if (StartsAt(Control, Client, Shift)) Press(Control, Client);
}

// Returns false only if the control died during the move, telling the caller not to touch it
// again.
bool TDragSession::ControlMoved(TControl& Control, TPoint Client) {
  if (!Tracking(Control)) return true;
  TComponentTracker alive(&Control);
  Move(Client);
  return alive.Alive();
}

bool TDragSession::ControlReleased(TControl& Control, TPoint Client) {
  if (!Tracking(Control)) return true;
  TComponentTracker alive(&Control);
  Release(Client);
  return alive.Alive();
}

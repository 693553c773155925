// Drag and drop inside a form, for whatever control a drag starts from
// (DragMode dmAutomatic): a press waits for the pointer to move a few
// pixels, then the drag events follow the pointer over the form's
// controls until the release drops it. TControl's mouse handling hands
// the source's press, moves and release on (see TControl::DragStartsAt).
#pragma once

#include <functional>
#include <memory>

#include "controls/Controls.h"

class TDragSession {
 public:
  // The pointer must move this far (either way) before a press drags.
  static constexpr Integer Threshold = 5;

  // Root: the form, whose controls the drag goes over. ShowCursor: shows
  // the pointer's shape in its window.
  TDragSession(TWinControl& Root, std::function<void(TCursor)> ShowCursor);
  ~TDragSession();
  TDragSession(const TDragSession&) = delete;
  TDragSession& operator=(const TDragSession&) = delete;

  // A press at Client (Source's client area) on what Source may drag.
  void Press(TControl& Source, TPoint Client);
  // Whether a press of Source's waits or its drag is on the way: its
  // pointer's moves and release then belong to the session.
  bool Tracking(const TControl& Source) const;
  // The pointer has moved far enough: a drag, not a press, is on the way.
  bool Dragging() const { return FActive; }
  // The pointer moved to Client: the drag starts once it moved far
  // enough, and the control under the pointer hears of it entering,
  // moving over and leaving it; the pointer shows whether it takes it.
  void Move(TPoint Client);
  // The button went up at Client. A press that never dragged is a click
  // (true), for the source to handle; a drag drops on the control that
  // took it last and ends.
  bool Release(TPoint Client);
  // The source lost the mouse: a press that has not dragged yet is gone.
  void CaptureLost(const TControl& Source);

  // Control is dmAutomatic and a left press at Client (with Shift) may
  // start a drag there.
  static bool StartsAt(const TControl& Control, TPoint Client, TShiftState Shift);
  // TControl's mouse handling (through the form) hands these on: a left
  // press may start a drag, and while the session tracks Control its moves
  // and release are the drag's. False when the drag's events freed
  // Control.
  void ControlPressed(TControl& Control, TPoint Client, TShiftState Shift);
  bool ControlMoved(TControl& Control, TPoint Client);
  bool ControlReleased(TControl& Control, TPoint Client);

 private:
  // The control under Client (the source's) and the position in its
  // client area: a control of the form, or the form.
  TControl* TargetAt(TPoint Client, TPoint& At) const;
  void Forget();

  TWinControl& FForm;
  std::function<void(TCursor)> FShowCursor;
  // The source, tracked, as the drag events may free it.
  std::unique_ptr<TComponentTracker> FSourceAlive;
  TControl* FSource = nullptr;
  bool FPending = false;
  TPoint FFrom;
  bool FActive = false;
  // The control under the pointer (tracked too) and whether it takes
  // the drop.
  std::unique_ptr<TComponentTracker> FTargetAlive;
  TControl* FTarget = nullptr;
  bool FAccepted = false;
};

// The base of the kit's windowless controls: a canvas of their own, an
// optional background drawable, and sizing to their content.
#pragma once

#include <memory>

#include "controls/Controls.h"
#include "kit/FSGraphics.h"

class TFsGraphicControl : public TControl {
  DECLARE_CLASS(TFsGraphicControl, TControl)
 public:
  explicit TFsGraphicControl(TComponent* AOwner);
  ~TFsGraphicControl() override;
  void Dispatch(TMessage& Message) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  // With AutoSize on, sizes the control to its content again; true when
  // that moved or resized it.
  bool CheckAutoSize();
  // What descendants call after every change of look: re-sizes the
  // control, or repaints it when its bounds stay.
  void AutoSizeAndInvalidate();

 protected:
  bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
  // The natural size of the content; by default the current size.
  virtual TSize GetContentSize();
  // Paints the content on Canvas, over the background.
  virtual void Paint() {}

  // Painted over the whole client area before the content. Not owned:
  // the control forgets it when it is freed.
  TFsDrawable* Background() const { return FBackground; }
  void SetBackground(TFsDrawable* Value);
  // Bound to the paint device context only while painting.
  TCanvas* Canvas() const { return FCanvas.get(); }

 private:
  void WMPaint(TWMPaint& Message);
  void PaintBackground();
  void BackgroundChanged(TObject* Sender);
  // Leaves the background's listener and free-notification lists.
  void DetachBackground();

  std::unique_ptr<TCanvas> FCanvas;
  TFsDrawable* FBackground = nullptr;
};

void RegisterFsControlsClasses();

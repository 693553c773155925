// The kit's picture button: a windowless control that shows a picture for
// its pointer state and its caption beside, above, below or over it.
#pragma once

#include <memory>

#include "core/TypInfo.h"
#include "kit/FSControls.h"
#include "kit/FSGraphics.h"
#include "kit/FSVclBase.h"

// Where the caption goes relative to the picture.
enum TFsImageButtonLayout : Byte {
  blPictureLeft,           // picture at the left of the centred content, caption to its right
  blPictureRight,          // picture at the right, caption to its left
  blPictureTop,            // picture on top, caption below
  blPictureBottom,         // picture at the bottom, caption above
  blTextInPicture,         // picture at its own size in the middle, caption over the control
  blTextInStretchPicture,  // picture stretched over the control, caption over it
};
ENUM_NAMES(TFsImageButtonLayout, "blPictureLeft", "blPictureRight", "blPictureTop", "blPictureBottom",
           "blTextInPicture", "blTextInStretchPicture");

// Caption options, pointer state, latching and painting by layout; the
// descendant says how large the current picture is and draws it.
class TFsCustomButton : public TFsGraphicControl {
  DECLARE_CLASS(TFsCustomButton, TFsGraphicControl)
 public:
  void Dispatch(TMessage& Message) override;

  TFsImageButtonLayout Layout() const { return FLayout; }
  void SetLayout(TFsImageButtonLayout Value);
  // Gap between picture and caption when they stack; a negative value is
  // ignored.
  Integer Space() const { return FSpace; }
  void SetSpace(Integer Value);
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);
  // A push button named by its caption, else by its hint.
  bool DescribeAccessible(TAccessibleNode& Node) const override;

 protected:
  explicit TFsCustomButton(TComponent* AOwner);

  TSize GetContentSize() override;
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

  // Whether the layouts may widen (heighten) the picture to the content
  // when the content is wider (taller) than it.
  virtual bool HorzStretchPicture() const { return false; }
  virtual bool VertStretchPicture() const { return false; }
  // The current state's picture: its width in AWidth, its height as the
  // result. Descendants must override it.
  virtual Integer GetPictureSize(Integer& AWidth);
  // Draws the current state's picture scaled into Rect of Canvas.
  // Descendants must override it.
  virtual void DrawPicture(const TRect& Rect);

  // A button that may latch stays down after a press, until a sibling
  // button latches or the owner releases it.
  bool AllowDown() const { return FAllowDown; }
  void SetAllowDown(bool Value) { FAllowDown = Value; }
  bool Down() const { return FDown; }
  void SetDown(bool Value);
  // Stored with the button; nothing here reads it.
  Integer Group() const { return FGroup; }
  void SetGroup(Integer Value) { FGroup = Value; }

  TMouseFlag FMouseFlag;

 private:
  void CMFontChanged(TMessage& Message);
  void CMTextChanged(TMessage& Message);
  void CMMouseEnter(TMessage& Message);
  void CMMouseLeave(TMessage& Message);
  void ReleaseOtherButtons();
  TSize CaptionExtent();
  void PaintCaption(const TRect& Rect);
  // blPictureLeft, blPictureRight, blPictureTop and blPictureBottom.
  void PaintPictureBeside(TFsImageButtonLayout Layout);
  void PaintTextInPicture();
  void PaintTextInStretchPicture();

  bool FShowCaption = true;
  TFsImageButtonLayout FLayout = blTextInStretchPicture;
  bool FDown = false;
  Integer FGroup = 0;
  bool FAllowDown = false;
  Integer FSpace = 4;
};

// A button with four pictures: normal, disabled, pointer over and
// pressed. A state whose picture is empty shows the normal one.
class TFsImageButton : public TFsCustomButton {
  DECLARE_CLASS(TFsImageButton, TFsCustomButton)
 public:
  explicit TFsImageButton(TComponent* AOwner);
  ~TFsImageButton() override;

  using TFsCustomButton::AllowDown;
  using TFsCustomButton::Background;
  using TFsCustomButton::Down;
  using TFsCustomButton::Group;
  using TFsCustomButton::SetAllowDown;
  using TFsCustomButton::SetBackground;
  using TFsCustomButton::SetDown;
  using TFsCustomButton::SetGroup;

  // Writing a picture copies it into the button's own.
  TFsPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TFsPicture* Value) { FPicture->Assign(Value); }
  TFsPicture* DisablePicture() const { return FDisablePicture.get(); }
  void SetDisablePicture(TFsPicture* Value) { FDisablePicture->Assign(Value); }
  TFsPicture* MouseOverPicture() const { return FMouseOverPicture.get(); }
  void SetMouseOverPicture(TFsPicture* Value) { FMouseOverPicture->Assign(Value); }
  TFsPicture* MouseDownPicture() const { return FMouseDownPicture.get(); }
  void SetMouseDownPicture(TFsPicture* Value) { FMouseDownPicture->Assign(Value); }

 protected:
  Integer GetPictureSize(Integer& AWidth) override;
  void DrawPicture(const TRect& Rect) override;

 private:
  TFsPicture* GetCurrentPicture() const;
  void StatePictureChanged(TObject* Sender);

  std::unique_ptr<TFsPicture> FPicture;
  std::unique_ptr<TFsPicture> FDisablePicture;
  std::unique_ptr<TFsPicture> FMouseOverPicture;
  std::unique_ptr<TFsPicture> FMouseDownPicture;
};

void RegisterFsStdCtrlsClasses();

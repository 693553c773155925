// The browsing window's find strip: a box for the text to find, buttons
// for the previous and next match, how many there are, and a close
// button, in the window's skin along the foot of the page.
#pragma once

#include "controls/StdCtrls.h"
#include "kit/FSEdit.h"
#include "kit/FSStdCtrls.h"

// What the strip asks of the window it sits in.
class IFindStripOwner {
 public:
  virtual ~IFindStripOwner() = default;
  // The text to find changed (perhaps to nothing).
  virtual void FindTextChanged(const String& Text) = 0;
  virtual void FindStep(bool Backwards) = 0;
  virtual void FindClose() = 0;
  // A key in the strip's box, before the box uses it: the owner sets Key
  // to 0 when it ran a command for it.
  virtual void FindKey(Word& Key, TShiftState Shift) = 0;
};

class TFindStrip : public TWinControl {
  DECLARE_CLASS(TFindStrip, TWinControl)
 public:
  // The children the strip's resource creates; the strip owns them.
  TFsEdit* etFind = nullptr;
  TFsImageButton* btFindPrevious = nullptr;
  TFsImageButton* btFindNext = nullptr;
  TLabel* lbFindCount = nullptr;
  TFsImageButton* btFindClose = nullptr;

  TFindStrip(TComponent* AOwner, IFindStripOwner& Owner);

  // The text to find; empty while the tip shows.
  String Text() const { return etFind->Text(); }
  // Shows "Current/Count"; nothing while there is no text to find.
  void SetCount(Integer Current, Integer Count);
  // The box takes the keyboard with its text selected, to type over.
  void FocusText();

  // Event handlers, bound by name from the strip's resource.
  void etFindChange(TObject* Sender);
  void etFindKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void btFindPreviousClick(TObject* Sender);
  void btFindNextClick(TObject* Sender);
  void btFindCloseClick(TObject* Sender);

 protected:
  // The window's background with a line in the skin's colour on top.
  void PaintWindow(HDC DC) override;

 private:
  IFindStripOwner& FOwner;
};

void RegisterFindStripClasses();

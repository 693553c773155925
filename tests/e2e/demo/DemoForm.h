// A borderless window made in code: a caption strip to drag it by, edges
// to resize it at, a maximise/restore area and a close area, a CJK label,
// shapes, and an edit box that shows what was typed. Its title follows the
// typed text, so a test can read it from the window system.
#pragma once

#include "controls/Edit.h"
#include "controls/ExtCtrls.h"
#include "controls/Forms.h"
#include "controls/StdCtrls.h"
#include "controls/WebBrowser.h"

class TDemoForm : public TForm {
  DECLARE_CLASS(TDemoForm, TForm)
 public:
  static constexpr Integer CaptionHeight = 32;
  static constexpr Integer FrameWidth = 5;
  static constexpr Integer ButtonWidth = 32;

  explicit TDemoForm(TComponent* AOwner);
  void Dispatch(TMessage& Message) override;
  // Shows Url in a web view below the box (for measurements).
  void ShowPage(const String& Url);

 private:
  void WMNCHitTest(TWMNCHitTest& Message);
  void BoxChanged(TObject* Sender);
  void BoxKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void MaxAreaClick(TObject* Sender);
  void CloseAreaClick(TObject* Sender);
  void PageLoaded(TObject* Sender);

  TShape* FStrip;
  TLabel* FTitle;
  TShape* FMaxArea;
  TShape* FCloseArea;
  TEdit* FBox;
  TWebBrowser* FBrowser = nullptr;
};

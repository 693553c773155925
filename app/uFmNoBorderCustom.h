// The lookup window: a small borderless panel with an input box that turns
// into a maximised browsing window after the first lookup.
#pragma once

#include <memory>
#include <string>

#include "app/Browsing.h"
#include "app/LookupSite.h"
#include "controls/ExtCtrls.h"
#include "controls/Forms.h"
#include "controls/StdCtrls.h"
#include "controls/WebBrowser.h"
#include "kit/FSEdit.h"
#include "kit/FSStdCtrls.h"

class TFmNoBorderCustom : public TForm {
  DECLARE_CLASS(TFmNoBorderCustom, TForm)
 public:
  // The children the form resource creates, in its order; the form owns them.
  TFsEdit* etwanwan = nullptr;
  TFsImageButton* btQuery = nullptr;
  TWebBrowser* wb1 = nullptr;
  TImage* imgTop = nullptr;
  TFsImageButton* btnMinimize = nullptr;
  TFsImageButton* btnMaximize = nullptr;
  TFsImageButton* btnClose = nullptr;
  TLabel* lbTitle = nullptr;
  TFsImageButton* btnRestore = nullptr;
  TImage* imgBottom = nullptr;
  TImage* imgBottomLogo = nullptr;
  TLabel* lbUrl = nullptr;
  TTimer* tm1 = nullptr;
  TShape* spbg = nullptr;

  explicit TFmNoBorderCustom(TComponent* AOwner);
  ~TFmNoBorderCustom() override;
  void Dispatch(TMessage& Message) override;

  // Loads _url into the browser and switches to browsing mode.
  void showWeb(const String& _url);

  // The site names are looked up at (the build's default until set); the
  // footer link shows its host and port.
  void SetLookupSite(const TLookupSite& Site);
  // The site + "/g/#username=" + Name, unencoded.
  String LookupAddress(const String& Name) const;
  // The site itself: what the footer link opens.
  String VendorHomeAddress() const;
  // Keeps each site's zoom in Folder (see TBrowsing::KeepZoomIn).
  void KeepZoomIn(const std::string& Folder) { FBrowsing->KeepZoomIn(Folder); }
  // The browsing window's keys, find strip and zoom.
  TBrowsing& Browsing() { return *FBrowsing; }

  // Event handlers, bound by name from the form resource.
  void btQueryClick(TObject* Sender);
  void lbUrlClick(TObject* Sender);
  void lbUrlMouseEnter(TObject* Sender);
  void lbUrlMouseLeave(TObject* Sender);
  void etwanwanEnter(TObject* Sender);
  void etwanwanKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void etwanwanKeyPress(TObject* Sender, Char& Key);
  void etwanwanMouseEnter(TObject* Sender);
  void etwanwanMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void tm1Timer(TObject* Sender);
  void btnMinimizeClick(TObject* Sender);
  void btnMaximizeClick(TObject* Sender);
  void btnCloseClick(TObject* Sender);
  void btnRestoreClick(TObject* Sender);

  // For tests: the window's own state.
  const TRect& lpRect() const { return FlpRect; }
  bool canSize() const { return FcanSize; }

 protected:
  TRect FlpRect;
  bool FcanSize = false;
  // The program does not start with a default that is refused.
  TLookupSite FSite = BuildDefaultSite().Site.value_or(TLookupSite{});

  void Resizing(TWindowState State) override;
  void FullScreenChanged() override { ShowCaptionButtons(); }
  // Whether the windowless child under the pointer counts as caption.
  virtual void CaptionHitTest(TControl* AControl, TWMNCHitTest& Message, bool& Handled);

 private:
  void WMNCHitTest(TWMNCHitTest& Message);
  void WMSysCommand(TWMSysCommand& Message);
  void MinimizeWindow();
  // Maximise or restore, whichever the window is not, once browsing.
  void ShowCaptionButtons();
  // The box is empty: its Text reads empty (always so while the tip shows).
  bool BoxEmpty() const { return etwanwan->Text().empty(); }
  bool WholeTextSelected() const { return etwanwan->SelText() == etwanwan->Text(); }

  std::unique_ptr<TBrowsing> FBrowsing;
};

extern TFmNoBorderCustom* FmNoBorderCustom;

void RegisterAppClasses();

// What the browsing window adds to its page: keys and the mouse's side
// buttons for back, forward, reload, stop, find, zoom, print and full
// screen; the find strip; and each site's zoom, kept across starts.
#pragma once

#include <memory>
#include <string>

#include "app/FindStrip.h"
#include "controls/Forms.h"
#include "controls/WebBrowser.h"
#include "web/BrowserKeys.h"
#include "web/ZoomStore.h"

class TBrowsing : public TObject, private IFindStripOwner {
  DECLARE_CLASS(TBrowsing, TObject)
 public:
  // Form shows Browser's page; InputBox is the box that keeps the keyboard
  // after a lookup, and takes it back when the find strip closes unless
  // the page had it. All three outlive it.
  TBrowsing(TCustomForm& Form, TWebBrowser& Browser, TWinControl& InputBox);
  ~TBrowsing() override;

  // Keeps each site's zoom in Folder from now on, starting with what it
  // kept before; what went wrong reading it goes to stderr.
  void KeepZoomIn(const std::string& Folder);

  // A key while the input box has the keyboard: true when it gave a
  // command, which has run. Keys the box uses itself give none.
  bool InputBoxKeyDown(Word Key, TShiftState Shift);

  // The find strip, while it is open; none before it first opens.
  TFindStrip* FindStrip() const { return FFindOpen ? FStrip : nullptr; }
  // The match the page shows (from 1) and how many there are.
  Integer FindCurrent() const { return FFindCurrent; }
  Integer FindCount() const { return FFindCount; }

 private:
  bool KeyDown(Word Key, TShiftState Shift, TKeyFocus Focus);
  void Run(TBrowserCommand Command, TKeyFocus Focus);

  // What the page reports.
  void PageKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void PageButton(TObject* Sender, unsigned Button, bool& Handled);
  void PageZoomWheel(TObject* Sender, double Dy);
  void PageCommitted(TObject* Sender, const String& Url);
  void PageFound(TObject* Sender, Integer Count);

  // The find strip.
  void OpenFind(TKeyFocus From);
  void CloseFind();
  void FindTextChanged(const String& Text) override;
  void Search(const String& Text);
  void FindStep(bool Backwards) override;
  void FindClose() override { CloseFind(); }
  void FindKey(Word& Key, TShiftState Shift) override;
  void ShowFindCount();

  // Zoom: Percent for the page's site, kept and shown.
  void ZoomTo(Integer Percent);

  TCustomForm& FForm;
  TWebBrowser& FBrowser;
  TWinControl& FInputBox;
  TFindStrip* FStrip = nullptr;
  bool FFindOpen = false;
  // Whether the page had the keyboard when the find strip opened.
  bool FFindFromPage = false;
  // What the page was last asked to find.
  String FFindText;
  Integer FFindCurrent = 0;
  Integer FFindCount = 0;
  // A new text was searched for, and its count has not come yet.
  bool FNewSearch = false;
  std::unique_ptr<TZoomStore> FZooms;
  TZoomWheel FWheel;
  // The site of the page shown, whose zoom the page has.
  std::string FSite;
};

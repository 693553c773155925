/*
 * Turns key presses, mouse buttons, wheel movement and find strip events into actions on the
 * browser. Keys from the input box, the page and the strip meet in KeyDown, which picks the
 * command that Run carries out; the mouse buttons go to Run directly. A search spans several
 * calls: Search resets the counts, PageFound fills them in when the page reports, and FindStep
 * moves within them. PageCommitted notes the site shown, under which ZoomTo stores a new zoom.
 */
#include "app/Browsing.h"

#include "core/Translate.h"

TBrowsing::TBrowsing(TCustomForm& Form, TWebBrowser& Browser, TWinControl& InputBox)
    : FForm(Form), FBrowser(Browser), FInputBox(InputBox) {
  FBrowser.SetOnPageKeyDown(Event<&TBrowsing::PageKeyDown>(this));
  FBrowser.SetOnPageButton(Event<&TBrowsing::PageButton>(this));
  FBrowser.SetOnZoomWheel(Event<&TBrowsing::PageZoomWheel>(this));
  FBrowser.SetOnNavigateComplete(Event<&TBrowsing::PageCommitted>(this));
  FBrowser.SetOnFound(Event<&TBrowsing::PageFound>(this));
}

// The browser outlives this object, so its handlers are taken off; left in place, they would call
// into freed memory.
TBrowsing::~TBrowsing() {
  FBrowser.SetOnPageKeyDown(nullptr);
  FBrowser.SetOnPageButton(nullptr);
  FBrowser.SetOnZoomWheel(nullptr);
  FBrowser.SetOnNavigateComplete(nullptr);
  FBrowser.SetOnFound(nullptr);
  // The strip calls back here; it goes first.
  delete FStrip;
}

// Until this is called FZooms is null, and zooming works without being stored. A failed load is
// only reported; the store stays in use.
void TBrowsing::KeepZoomIn(const std::string& Folder) {
  FZooms = std::make_unique<TZoomStore>(Folder);
  if (std::string problem = FZooms->Load(); !problem.empty()) WriteStderrLine(problem);
}

bool TBrowsing::InputBoxKeyDown(Word Key, TShiftState Shift) { return KeyDown(Key, Shift, TKeyFocus::InputBox); }

bool TBrowsing::KeyDown(Word Key, TShiftState Shift, TKeyFocus Focus) {
  const TBrowserState state{Focus, FFindOpen, FForm.FullScreen(), FBrowser.Busy()};
  const TBrowserCommand command = BrowserKeyCommand(Key, Shift, state);
  if (command == TBrowserCommand::None) return false;
  Run(command, Focus);
  return true;
}

void TBrowsing::Run(TBrowserCommand Command, TKeyFocus Focus) {
  using C = TBrowserCommand;
  switch (Command) {
    case C::None:
      break;
    case C::Back:
      FBrowser.GoBack();
      break;
    case C::Forward:
      FBrowser.GoForward();
      break;
    case C::Reload:
      FBrowser.Refresh(false);
      break;
    case C::ReloadBypassingCache:
      FBrowser.Refresh(true);
      break;
    case C::Stop:
      FBrowser.Stop();
      break;
    case C::Find:
      OpenFind(Focus);
      break;
    case C::FindNext:
    case C::FindPrevious:
      // With the strip closed there are no matches to step through, so either command opens it
      // instead.
      if (FFindOpen) {
        FindStep(Command == C::FindPrevious);
      } else {
        OpenFind(Focus);
      }
      break;
    case C::CloseFind:
      CloseFind();
      break;
    case C::ZoomIn:
      ZoomTo(StepZoom(FBrowser.Zoom(), 1));
      break;
    case C::ZoomOut:
      ZoomTo(StepZoom(FBrowser.Zoom(), -1));
      break;
    case C::ZoomReset:
      ZoomTo(kNormalZoom);
      break;
    case C::Print:
      FBrowser.Print();
      break;
    case C::FullScreen:
      FForm.SetFullScreen(!FForm.FullScreen());
      break;
    case C::LeaveFullScreen:
      FForm.SetFullScreen(false);
      break;
  }
}

void TBrowsing::PageKeyDown(TObject*, Word& Key, TShiftState Shift) {
  // A key that gave no command keeps its value, so the page can still use it.
  if (KeyDown(Key, Shift, TKeyFocus::Page)) Key = 0;
}

void TBrowsing::PageButton(TObject*, unsigned Button, bool& Handled) {
  const TBrowserCommand command = BrowserButtonCommand(Button);
  if (command == TBrowserCommand::None) return;
  Run(command, TKeyFocus::Page);
  Handled = true;
}

void TBrowsing::PageZoomWheel(TObject*, double Dy) {
  if (const int steps = FWheel.Steps(Dy)) ZoomTo(StepZoom(FBrowser.Zoom(), steps));
}

void TBrowsing::PageCommitted(TObject*, const String& Url) {
  std::string site = ZoomSite(ToUtf8(Url));
  if (site == FSite) return;
  FSite = std::move(site);
  // A page of another site opens at that site's zoom.
  const int zoom = FZooms && !FSite.empty() ? FZooms->Zoom(FSite) : kNormalZoom;
  // SetZoom is called here directly, not through ZoomTo, so a zoom just read from the store is not
  // written back to it.
  if (zoom == FBrowser.Zoom()) return;
  FBrowser.SetZoom(zoom);
  if (zoom != kNormalZoom) FBrowser.ShowNotice(FromUtf8(ZoomText(zoom)));
}

void TBrowsing::ZoomTo(Integer Percent) {
  if (Percent == FBrowser.Zoom()) return;
  FBrowser.SetZoom(Percent);
  FBrowser.ShowNotice(FromUtf8(ZoomText(Percent)));
  // The page is already zoomed by now; without a store or a site the new zoom is just not kept.
  if (!FZooms || FSite.empty()) return;
  if (std::string problem = FZooms->SetZoom(FSite, Percent); !problem.empty()) WriteStderrLine(problem);
}

void TBrowsing::OpenFind(TKeyFocus From) {
  // The strip is made once, at the first opening. CloseFind only hides it, so its text is still
  // there the next time.
  if (!FStrip) {
    FStrip = new TFindStrip(&FForm, *this);
    FStrip->SetAlignWithMargins(true);
    FStrip->Margins()->SetLeft(1);
    FStrip->Margins()->SetTop(0);
    FStrip->Margins()->SetRight(1);
    FStrip->Margins()->SetBottom(0);
    // Above the window's foot, which is aligned to the bottom too.
    FStrip->SetBounds(0, FForm.ClientHeight() - FStrip->Height() - 1, FForm.ClientWidth(), FStrip->Height());
    FStrip->SetParent(&FForm);
    FStrip->SetAlign(alBottom);
  }
  // If the strip is already open, only the focus moves. FFindFromPage keeps its first value, so
  // closing still returns the keyboard to where it was before the strip opened.
  if (!FFindOpen) {
    FFindOpen = true;
    FFindFromPage = From == TKeyFocus::Page;
    FStrip->SetVisible(true);
    // Open again, the strip finds what it found before.
    if (!FStrip->Text().empty()) Search(FStrip->Text());
  }
  FStrip->FocusText();
}

void TBrowsing::CloseFind() {
  if (!FFindOpen) return;
  // Cleared first, so that a text change or a count arriving during the steps below is ignored.
  FFindOpen = false;
  FBrowser.EndFind();
  FFindText.clear();
  FFindCurrent = FFindCount = 0;
  FNewSearch = false;
  // The keyboard goes back where it was: the box, as after a lookup, or
  // the page.
  FForm.FocusControl(&FInputBox);
  FStrip->SetVisible(false);
  if (FFindFromPage) FBrowser.FocusPage();
}

void TBrowsing::FindTextChanged(const String& Text) {
  // The box's tip coming and going changes its text too.
  if (FFindOpen && Text != FFindText) Search(Text);
}

void TBrowsing::Search(const String& Text) {
  FFindText = Text;
  // The count is expected after Find returns, through PageFound, as the next lines set it to zero.
  // Until then the strip shows 0/0.
  FBrowser.Find(Text);
  FFindCurrent = FFindCount = 0;
  FNewSearch = !Text.empty();
  ShowFindCount();
}

void TBrowsing::FindStep(bool Backwards) {
  if (FStrip->Text().empty()) return;
  FBrowser.FindNext(Backwards);
  if (FFindCount == 0) return;
  // Matches count from 1 and wrap round. Of 5 matches, backwards from 1 gives (1 + 5 - 2) % 5 + 1
  // = 5, and forwards from 5 gives 5 % 5 + 1 = 1. The return above keeps a count of zero out of
  // the modulo.
  FFindCurrent = Backwards ? (FFindCurrent + FFindCount - 2) % FFindCount + 1 : FFindCurrent % FFindCount + 1;
  ShowFindCount();
}

void TBrowsing::FindKey(Word& Key, TShiftState Shift) {
  if (KeyDown(Key, Shift, TKeyFocus::FindStrip)) Key = 0;
}

void TBrowsing::PageFound(TObject*, Integer Count) {
  if (!FFindOpen) return;
  FFindCount = Count;
  // A new search starts at match 1. A later count for the same text keeps the current match if it
  // still exists: at match 7 with 4 left, it becomes 4.
  if (Count == 0) {
    FFindCurrent = 0;
  } else if (FNewSearch || FFindCurrent == 0) {
    FFindCurrent = 1;
  } else if (FFindCurrent > Count) {
    FFindCurrent = Count;
  }
  FNewSearch = false;
  ShowFindCount();
}

void TBrowsing::ShowFindCount() {
  if (FStrip) FStrip->SetCount(FFindCurrent, FFindCount);
}

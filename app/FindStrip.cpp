/*
 * Builds the find strip from its form resource and passes what the user does in it to the owner;
 * it searches nothing itself. The owner answers through SetCount and FocusText. Resource and class
 * are tied together by the names registered at the end.
 */
#include "app/FindStrip.h"

#include "core/Translate.h"
#include "graphics/WinGdi.h"
#include "streaming/FormReader.h"

namespace {
// The skin's border blue, as the input box's frame.
constexpr TColor kLineColor = static_cast<TColor>(13738062);
}  // namespace

TFindStrip::TFindStrip(TComponent* AOwner, IFindStripOwner& Owner) : TWinControl(AOwner), FOwner(Owner) {
  // Registration must come before the resource is read, as reading it looks up fields and handlers
  // by name. The lines after it use the child pointers it fills in, which are null until then.
  RegisterFindStripClasses();
  ReadComponentRes(u"FindStrip.form", this);
  etFind->SetTip(FromUtf8(Translate("Find in page")));
  etFind->SetShowingTip(true);
  // These buttons show only pictures; a screen reader says what they do.
  btFindPrevious->SetAccessibleName(FromUtf8(Translate("Previous match")));
  btFindNext->SetAccessibleName(FromUtf8(Translate("Next match")));
  btFindClose->SetAccessibleName(FromUtf8(Translate("Close the find bar")));
  btFindPrevious->SetHint(btFindPrevious->AccessibleName());
  btFindNext->SetHint(btFindNext->AccessibleName());
  btFindClose->SetHint(btFindClose->AccessibleName());
  lbFindCount->SetCaption(u"");
}

void TFindStrip::SetCount(Integer Current, Integer Count) {
  // The text is tested, not the count, so 0/0 appears for a text without matches or whose count
  // has not come yet.
  if (Text().empty()) {
    lbFindCount->SetCaption(u"");
    return;
  }
  lbFindCount->SetCaption(FromUtf8(std::to_string(Current) + "/" + std::to_string(Count)));
  // No match at all shows in red, as the user may have mistyped.
  lbFindCount->Font()->SetColor(Count == 0 ? clRed : clWindowText);
}

void TFindStrip::FocusText() {
  etFind->SetFocus();
  etFind->SelectAll();
}

void TFindStrip::etFindChange(TObject*) { FOwner.FindTextChanged(Text()); }

// Key is passed on by reference, so a zero set by the owner gets back to the box.
void TFindStrip::etFindKeyDown(TObject*, Word& Key, TShiftState Shift) { FOwner.FindKey(Key, Shift); }

void TFindStrip::btFindPreviousClick(TObject*) { FOwner.FindStep(true); }

void TFindStrip::btFindNextClick(TObject*) { FOwner.FindStep(false); }

void TFindStrip::btFindCloseClick(TObject*) { FOwner.FindClose(); }

void TFindStrip::PaintWindow(HDC DC) {
  const TRect client = ClientRect();
  TGdiBrush back(ToColorRef(Color()));
  // The background goes first, as it covers the whole strip and would hide the one pixel line at
  // the top.
  FillRect(DC, &client, &back);
  TGdiBrush line(ToColorRef(kLineColor));
  const TRect top = Rect(0, 0, client.Right, 1);
  FillRect(DC, &top, &line);
}

void RegisterFindStripClasses() {
  // The static's initializer runs once, so each new strip can call this function. A renamed child
  // or handler needs the same name here and in the resource.
  static const bool registered = [] {
    RegisterClass<TFindStrip>()
        .Field("etFind", &TFindStrip::etFind)
        .Field("btFindPrevious", &TFindStrip::btFindPrevious)
        .Field("btFindNext", &TFindStrip::btFindNext)
        .Field("lbFindCount", &TFindStrip::lbFindCount)
        .Field("btFindClose", &TFindStrip::btFindClose)
        .Method<&TFindStrip::etFindChange>("etFindChange")
        .Method<&TFindStrip::etFindKeyDown>("etFindKeyDown")
        .Method<&TFindStrip::btFindPreviousClick>("btFindPreviousClick")
        .Method<&TFindStrip::btFindNextClick>("btFindNextClick")
        .Method<&TFindStrip::btFindCloseClick>("btFindCloseClick");
    return true;
  }();
  (void)registered;
}

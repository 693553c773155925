/*
 * Turns window messages into edits of one line of text and shows the result. Messages come in
 * through Dispatch, and DefaultHandler sorts them into key, character, mouse, clipboard, focus and
 * composition work. That work changes FEditText, which holds text and selection, and FLayout,
 * which measures and draws them, must be told after each change before anything asks it for a
 * position. User edits therefore end in Edited and caret moves in Select: both refresh the layout,
 * scroll the caret into view, tell the input method where it is, then request a repaint as small
 * as they can prove enough.
 */
#include "controls/Edit.h"

#include <cairo.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "controls/DragSession.h"
#include "controls/EditCommands.h"
#include "controls/Forms.h"
#include "controls/WinApi.h"
#include "core/Utf16.h"

namespace {

// Function keys have consecutive codes, so F10 is nine after F1 (0x70 + 9 = 0x79).
constexpr Word kVkF10 = VK_F1 + 9;

// Accepts only the ASCII digits 0 to 9, so digits of other scripts are refused. An empty string
// passes.
bool AllDigits(const String& Text) {
  return std::all_of(Text.begin(), Text.end(), [](Char c) { return c >= u'0' && c <= u'9'; });
}

// Input methods compose; a closed one, or one asked for latin letters,
// leaves the letters as typed; a disabled one sees no keys at all.
TImeInput ImeInputOf(TImeMode Mode) {
  switch (Mode) {
    case imDisable:
      return iiNone;
    case imClose:
    case imSAlpha:
    case imAlpha:
      return iiLatin;
    default:
      // Every mode not listed above, imDontCare among them, lets the input method compose.
      return iiText;
  }
}

}  // namespace

// FLayout is built from FEditText, so FEditText has to stay declared before it in the class.
// SetAutoSize comes after SetBounds because switching it on may replace the height of 21 with one
// taken from the font.
TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner), FLayout(FEditText, Font()) {
  SetBounds(0, 0, 121, 21);
  SetTabStop(true);
  SetColor(clWindow);
  SetAutoSize(true);
}

void TCustomEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      TWMKey m(Message);
      WMKeyDown(m);
      break;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      WMMouse(Message);
      break;
    default:
      inherited::Dispatch(Message);
  }
}

void TCustomEdit::WMKeyDown(TWMKey& Message) {
  // Every key-down, swallowed or not, ends what Ctrl+Backspace left for
  // its own character.
  FSkipBackspaceChar = false;
  RestartCaretBlink();
  inherited::WMKeyDown(Message);
}

void TCustomEdit::WMMouse(TMessage& Message) {
  // The window places the caret first: the owner's mouse events see the
  // selection it leaves. A command from the context menu may free us.
  TComponentTracker alive(this);
  DefaultHandler(Message);
  if (alive.Alive()) inherited::Dispatch(Message);
}

// Cases that handle a message end here without the inherited handler, except the reading direction
// and font changes, which pass on once the layout is up to date.
void TCustomEdit::DefaultHandler(TMessage& Message) {
  switch (Message.Msg) {
    case WM_KEYDOWN:
      KeyCommand(static_cast<Word>(Message.WParam), KeyDataToShift(Message.LParam));
      break;
    case WM_CHAR:
      CharInput(static_cast<Char>(Message.WParam));
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      MouseInput(Message);
      break;
    case WM_CAPTURECHANGED:
      // Once the capture is gone the button's release may never arrive here; left set, the flag
      // would make later moves go on selecting.
      FDragging = false;
      break;
    case WM_SETFOCUS:
      FocusChanged(true);
      break;
    case WM_KILLFOCUS:
      FocusChanged(false);
      break;
    case WM_SETTINGCHANGE:
      // The text may render wider or narrower now, and the caret blink
      // differently.
      FLayout.TextChanged();
      // Scrolling measures with the layout, so it has to follow TextChanged.
      ScrollToCaret();
      RestartCaretBlink();
      Invalidate();
      break;
    case WM_CUT:
      Cut();
      break;
    case WM_COPY:
      Copy();
      break;
    case WM_PASTE:
      Paste();
      break;
    case WM_CLEAR:
      Clear();
      break;
    case WM_UNDO:
      // The sender learns whether anything was undone: 0 for a read-only box or nothing to undo.
      Message.Result = Undo() ? 1 : 0;
      break;
    case WM_CONTEXTMENU:
      ShowContextMenu(Message);
      break;
    case CM_IMEPREEDIT:
      // LParam carries a pointer to the composed text and WParam the cursor in it. A null pointer
      // stands for empty text, which ends the composition on screen.
      ImePreedit(Message.LParam ? *reinterpret_cast<const String*>(Message.LParam) : String(),
                 static_cast<Integer>(Message.WParam));
      break;
    case CM_BIDIMODECHANGED:
      FLayout.SetRightAligned(UseRightToLeftAlignment());
      ScrollToCaret();
      UpdateImeArea();
      inherited::DefaultHandler(Message);
      break;
    case CM_FONTCHANGED:
      FLayout.TextChanged();
      // False, so that a font change that leaves the line height alone, such as a new colour, does
      // not override a height set by hand.
      AdjustHeight(false);
      ScrollToCaret();
      UpdateImeArea();
      inherited::DefaultHandler(Message);
      break;
    case WM_NCPAINT: {
      // A flat frame: a grey line and a line of the control's colour.
      Message.Result = 0;
      if (FBorderStyle == bsNone) break;
      TScopedWindowDC windowDC(Handle());
      HDC dc = windowDC.Get();
      if (!dc) break;
      TRect r = Rect(0, 0, Width(), Height());
      // Two nested rings, each one pixel thick: for a box of 121 by 21 the grey one runs along (0,
      // 0, 121, 21) and the inner one along (1, 1, 120, 20).
      TGdiBrush line(ToColorRef(clBtnShadow));
      FrameRect(dc, &r, &line);
      r = Rect(1, 1, Width() - 1, Height() - 1);
      TGdiBrush face(ToColorRef(Color()));
      FrameRect(dc, &r, &face);
      break;
    }
    default:
      inherited::DefaultHandler(Message);
  }
}

void TCustomEdit::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  // Covers a window about to be created; SetBorderStyle changes the same bit on one that exists.
  if (FBorderStyle != bsNone) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TCustomEdit::SetAutoSize(bool Value) {
  // Setting the value it already has must not reach AdjustHeight(true), which would discard a
  // height given by hand.
  if (Value == AutoSize()) return;
  inherited::SetAutoSize(Value);
  if (Value) AdjustHeight(true);
}

void TCustomEdit::AdjustHeight(bool Always) {
  // While the form loads, the height is left as it is and FAutoLineHeight is not updated, so a
  // later font change is still compared with the older value.
  if (!AutoSize() || FBorderStyle == bsNone || ComponentState().Contains(csLoading)) return;
  const Integer line = LineHeight(Font());
  if (!Always && line == FAutoLineHeight) return;
  FAutoLineHeight = line;
  // Room for the sunken frame and a little above and below the line.
  constexpr Integer frameAndRoom = 8;
  // A line height of 13, for example, gives 13 + 8 = 21.
  SetHeight(line + frameAndRoom);
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // With no window yet there is nothing to change: CreateParams reads FBorderStyle when the window
  // is made.
  if (HandleAllocated()) {
    Cardinal exStyle = static_cast<Cardinal>(GetWindowLongW(Handle(), GWL_EXSTYLE));
    exStyle = Value == bsNone ? exStyle & ~WS_EX_CLIENTEDGE : exStyle | WS_EX_CLIENTEDGE;
    SetWindowLongW(Handle(), GWL_EXSTYLE, static_cast<Integer>(exStyle));
    CalcClientInset();
    InvalidateFrame();
  }
  // Does nothing for bsNone, so a box that loses its frame keeps its height; one that gains a
  // frame is sized from the font again.
  AdjustHeight(true);
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
  if (FCharCase == Value) return;
  FCharCase = Value;
  // The folded text replaces the old one, so going back to ecNormal does not restore the former
  // capitals. Going to ecUpperCase, "Abc" becomes "ABC" and raises OnChange, while "123" stays as
  // it is and raises nothing.
  if (FEditText.SetText(FoldCase(FEditText.Text(), Value))) {
    TextChanged();
    Perform(CM_TEXTCHANGED, 0, 0);
    Change();
  }
}

void TCustomEdit::SetImeMode(TImeMode Value) {
  if (Value == ImeMode()) return;
  inherited::SetImeMode(Value);
  // Without the focus the new mode only needs storing, as FocusChanged hands it to the window when
  // the focus arrives.
  if (!Focused()) return;
  if (TNativeWindow* window = NativeWindow()) window->SetImeInput(ImeInputOf(Value));
}

void TCustomEdit::DoEnter() {
  // Selected before the inherited DoEnter, so that whatever runs there sees the selection and can
  // still change it.
  if (FAutoSelect) SelectAll();
  inherited::DoEnter();
}

// Callers run this last, when layout, scroll position and repaint requests already follow the new
// text, so a handler sees a settled box.
void TCustomEdit::Change() { FOnChange(this); }

void TCustomEdit::Resize() {
  // A new width can leave the caret outside the visible stretch of the line, and the input
  // method's area moves with it.
  ScrollToCaret();
  UpdateImeArea();
}

// ---- Text and selection

String TCustomEdit::GetText() const { return FEditText.Text(); }

void TCustomEdit::SetText(const String& Value) {
  if (!FEditText.SetText(FoldCase(Value, FCharCase))) return;
  TextChanged();
  // Sent for assigned text and for a change of CharCase; edits that go through Edited raise only
  // OnChange.
  Perform(CM_TEXTCHANGED, 0, 0);
  Change();
}

void TCustomEdit::SetSelStart(Integer Value) { Select(Value, Value); }

void TCustomEdit::SetSelLength(Integer Value) {
  const Integer start = SelStart();
  // The sum is made in 64 bits, so a huge Value cannot overflow before it is clamped to the text.
  // With SelStart at 5, a Value of -3 puts the anchor at 5 and the caret at 2.
  Select(start, static_cast<Integer>(std::clamp<Int64>(Int64{start} + Value, 0, FEditText.Length())));
}

void TCustomEdit::SetSelText(const String& Value) {
  if (FEditText.SetSelText(FoldCase(Value, FCharCase))) Edited();
}

void TCustomEdit::SelectAll() { Select(0, FEditText.Length()); }

void TCustomEdit::Select(Integer Anchor, Integer Caret) {
  const TRect area = TextArea();
  // A caret that moves alone, in a line that stays where it was, changes
  // only the pixels from where it was to where it goes (one stretch: a
  // repaint costs the frame and the fill each time).
  const bool caretAlone = !FEditText.HasSelection() && FLayout.Preedit().empty();
  // Both measurements must be taken before FEditText.Select, since afterwards the layout answers
  // for the new caret.
  const TRect oldCaret = caretAlone ? FLayout.CaretRect(area) : TRect{};
  const TPoint oldOrigin = caretAlone ? FLayout.Origin(area) : TPoint{};
  FEditText.Select(Anchor, Caret);
  UpdateSelection();
  // Compared after UpdateSelection, which may have scrolled: if the line's origin moved, every
  // glyph moved and the whole box needs painting.
  if (caretAlone && !FEditText.HasSelection() && FLayout.Origin(area) == oldOrigin) {
    InvalidateRect(oldCaret.Union(FLayout.CaretRect(area)));
  } else {
    Invalidate();
  }
}

// Extending keeps the anchor and moves only the caret end; otherwise both ends land on To and the
// selection collapses.
void TCustomEdit::MoveCaret(Integer To, bool Extend) { Select(Extend ? FEditText.Anchor() : To, To); }

void TCustomEdit::UpdateSelection() {
  // The order matters: scrolling needs the layout to know the new caret, and the input method is
  // given the caret's place after the scroll.
  FLayout.SelectionChanged();
  ScrollToCaret();
  RestartCaretBlink();
  UpdateImeArea();
}

void TCustomEdit::FollowText() {
  FAccessible.TextChanged(AccessibleTextIsEdited());
  FLayout.TextChanged();
  UpdateSelection();
}

void TCustomEdit::TextChanged() {
  FollowText();
  Invalidate();
}

// A default TShownLine is not Known, so the whole box is repainted. This serves edits that may
// replace a selection or change text away from the caret, such as cut, paste and undo.
void TCustomEdit::Edited() { Edited(TShownLine{}); }

void TCustomEdit::Edited(const TShownLine& Before) {
  FollowText();
  // Has to come after FollowText, because it compares Before with the line as laid out and
  // scrolled now.
  if (!InvalidateEdited(Before)) Invalidate();
  Change();
}

TCustomEdit::TShownLine TCustomEdit::ShownLine() const {
  TShownLine shown;
  // Call it before touching FEditText: the layout describes the current text, so a later call
  // would give the edited line. InvalidateEdited makes that second call on purpose.
  if (!HandleAllocated() || FEditText.HasSelection() || !FLayout.Preedit().empty() || FLayout.RightAligned()) {
    return shown;
  }
  const TRect area = TextArea();
  shown.Known = true;
  shown.Placement = FLayout.Placement(area);
  shown.Caret = FLayout.CaretRect(area);
  return shown;
}

bool TCustomEdit::InvalidateEdited(const TShownLine& Before) {
  const TShownLine now = ShownLine();
  // If the line moved vertically or its ascent changed, the pixels on screen no longer fit even to
  // the left of the edit, so nothing can be reused.
  if (!Before.Known || !now.Known || now.Placement.Origin.Y != Before.Placement.Origin.Y ||
      now.Placement.Ascent != Before.Placement.Ascent) {
    return false;
  }
  const TRect area = TextArea();
  // Scrolled: what the edit left as it was moves with the line.
  const Integer dx = now.Placement.Origin.X - Before.Placement.Origin.X;
  if (dx != 0) {
    TCustomForm* form = ParentForm();
    const TPoint offset = WindowClientOffset();
    // ScrollArea takes the form's coordinates, hence the offset. An origin going from 2 to -5
    // gives dx = -7, and the pixels shift 7 to the left. If the form cannot do that, the caller
    // repaints the whole box.
    if (!form || !form->ScrollArea(area.Offset(offset.X, offset.Y), dx, *this)) return false;
  }
  InvalidateRect(Rect(std::max(area.Left, FLayout.EditedFrom(area)), area.Top, area.Right, area.Bottom));
  // The caret may stand in the margin, where nothing moved.
  InvalidateRect(Before.Caret);
  // The scroll carries the painted caret along: one drawn at 100 with dx = -7 leaves a copy at 93,
  // which must go as well as the one at 100.
  InvalidateRect(Before.Caret.Offset(dx, 0));
  InvalidateRect(now.Caret);
  return true;
}

void TCustomEdit::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  Invalidate();
}

void TCustomEdit::SetMaxLength(Integer Value) { FEditText.SetMaxLength(Value); }

void TCustomEdit::SetPasswordChar(Char Value) {
  if (FLayout.PasswordChar() == Value) return;
  FLayout.SetPasswordChar(Value);
  // Told after the layout has the new character, as PasswordChar reads it from there. The mask's
  // width differs from the text's, so the line may need scrolling too.
  FAccessible.MaskChanged(AccessibleTextIsEdited());
  ScrollToCaret();
  Invalidate();
}

void TCustomEdit::SetReadOnly(bool Value) { FReadOnly = Value; }

bool TCustomEdit::DigitsOnly() {
  // The limit lives only in the window's style and is read at each use, so changing the style of
  // the live window takes effect with the next character. Before the window exists there is no
  // limit.
  return HandleAllocated() && (static_cast<Cardinal>(GetWindowLongW(Handle(), GWL_STYLE)) & ES_NUMBER) != 0;
}

Integer TCustomEdit::WordLeft(Integer From) const { return FLayout.PasswordChar() ? 0 : FEditText.WordLeft(From); }

Integer TCustomEdit::WordRight(Integer From) const {
  return FLayout.PasswordChar() ? FEditText.Length() : FEditText.WordRight(From);
}

// ---- Keys and characters

void TCustomEdit::KeyCommand(Word Key, TShiftState Shift) {
  const bool shift = Shift.Contains(ssShift);
  // Ctrl together with Alt does not count, because AltGr arrives as that pair and is used to type
  // characters.
  const bool ctrl = Shift.Contains(ssCtrl) && !Shift.Contains(ssAlt);
  const Integer caret = FEditText.Caret();
  switch (Key) {
    case VK_LEFT:
      if (ctrl) {
        MoveCaret(WordLeft(caret), shift);
      } else if (FEditText.HasSelection() && !shift) {
        // Without Shift the arrow only collapses the selection. With units 2 to 5 selected, Left
        // puts the caret at 2 and Right at 5, wherever the caret was.
        MoveCaret(SelStart(), false);
      } else {
        MoveCaret(FEditText.CharLeft(caret), shift);
      }
      break;
    case VK_RIGHT:
      if (ctrl) {
        MoveCaret(WordRight(caret), shift);
      } else if (FEditText.HasSelection() && !shift) {
        MoveCaret(FEditText.SelEnd(), false);
      } else {
        MoveCaret(FEditText.CharRight(caret), shift);
      }
      break;
    case VK_HOME:
      MoveCaret(0, shift);
      break;
    case VK_END:
      MoveCaret(FEditText.Length(), shift);
      break;
    case VK_DELETE:
      DeleteForward();
      break;
    case VK_BACK:
      if (ctrl) {
        // Plain Backspace waits for its character in CharInput. The flag is set before deleting,
        // as Backspace can run the owner's OnChange, and it is set for a read-only box too.
        FSkipBackspaceChar = true;
        Backspace(true);
      }
      break;
    case VK_APPS:
    case kVkF10:
      // An LParam of -1 tells ShowContextMenu that the keyboard asked, so it opens the menu at the
      // caret. F10 counts only with Shift.
      if (Key == VK_APPS || shift) Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Handle()), -1);
      break;
    default:
      if (const TEditCommandInfo* command = ctrl ? EditCommandForKey(Key) : nullptr) RunCommand(*command);
      break;
  }
}

void TCustomEdit::CharInput(Char C) {
  // Whatever comes next uses up the stored half, so a high surrogate not followed by a low one is
  // dropped. U+1F600 arrives as D83D and then DE00, and Type gets both at once; a low half on its
  // own is ignored.
  Char high = std::exchange(FPendingHigh, 0);
  if (C == u'\b') {
    if (!std::exchange(FSkipBackspaceChar, false)) Backspace(false);
    return;
  }
  if (IsHighSurrogate(C)) {
    FPendingHigh = C;
    return;
  }
  if (IsLowSurrogate(C)) {
    if (high) Type(String{high, C});
    return;
  }
  // Other control characters belong to keys, not to the text.
  if (C < 0x20 || (C >= 0x7F && C < 0xA0)) return;
  Type(String(1, C));
}

void TCustomEdit::Type(const String& Chars) {
  if (FReadOnly) return;
  if (DigitsOnly() && !AllDigits(Chars)) return;
  const TShownLine before = ShownLine();
  // Type returns false when the text did not change, and then there is no repaint and no OnChange.
  if (FEditText.Type(FoldCase(Chars, FCharCase))) Edited(before);
}

void TCustomEdit::Backspace(bool ByWord) {
  if (FReadOnly) return;
  const Integer caret = FEditText.Caret();
  const TShownLine before = ShownLine();
  // For a password WordLeft is 0, so Ctrl+Backspace aims at everything before the caret.
  if (FEditText.DeleteTo(ByWord ? WordLeft(caret) : FEditText.CharLeft(caret))) Edited(before);
}

void TCustomEdit::DeleteForward() {
  if (FReadOnly) return;
  const TShownLine before = ShownLine();
  if (FEditText.DeleteTo(FEditText.CharRight(FEditText.Caret()))) Edited(before);
}

// ---- Clipboard and undo

bool TCustomEdit::Copy() {
  // False also tells Cut to delete nothing, which keeps masked text from being cut.
  if (!FEditText.HasSelection() || FLayout.PasswordChar()) return false;
  Backend().SetClipboardText(SelText());
  return true;
}

void TCustomEdit::Cut() {
  // FReadOnly is tested first, so a refused cut leaves the clipboard as it was.
  if (FReadOnly || !Copy()) return;
  if (FEditText.DeleteSelection()) Edited();
}

void TCustomEdit::Paste() {
  if (FReadOnly) return;
  const String line = PastedLine(Backend().ClipboardText());
  // A paste that would put anything but digits in refuses as a whole.
  if (DigitsOnly() && !AllDigits(line)) return;
  if (FEditText.Paste(FoldCase(line, FCharCase))) Edited();
}

void TCustomEdit::Clear() {
  if (FReadOnly) return;
  // Removes the selection only; with nothing selected the text stays.
  if (FEditText.DeleteSelection()) Edited();
}

bool TCustomEdit::Undo() {
  if (FReadOnly || !FEditText.Undo()) return false;
  Edited();
  return true;
}

// ---- Mouse and context menu

void TCustomEdit::MouseInput(TMessage& Message) {
  TWMMouse m(Message);
  switch (Message.Msg) {
    case WM_LBUTTONDOWN: {
      // The composition goes first, so that IndexAt measures the line without it.
      EndComposition();
      // A press that may drag the selection leaves it be (the drag
      // session takes the press).
      const TShiftState shift = (m.Keys() & MK_SHIFT) ? TShiftState{ssShift} : TShiftState{};
      // WMMouse runs this before the form's drag session hears of the press, so DragTracked cannot
      // answer yet and the same test the session uses is asked directly. FDragging stays false,
      // and the moves do not select.
      if (TDragSession::StartsAt(*this, m.Pos(), shift)) break;
      MoveCaret(FLayout.IndexAt(TextArea(), m.XPos(), true), shift.Contains(ssShift));
      FDragging = true;
      break;
    }
    case WM_LBUTTONDBLCLK: {
      EndComposition();
      const Integer at = FLayout.IndexAt(TextArea(), m.XPos(), false);
      if (FEditText.Length() == 0 || FLayout.PasswordChar()) {
        // Selecting a single word would show through the mask where the words of a password lie.
        SelectAll();
      } else {
        const TEditText::TSpan word = FEditText.WordAt(at);
        Select(word.From, word.To);
      }
      // Moving on with the button down extends from the word's start, which Select made the
      // anchor, one character at a time.
      FDragging = true;
      break;
    }
    case WM_MOUSEMOVE:
      if (FDragging && !DragTracked()) {
        MoveCaret(FLayout.IndexAt(TextArea(), m.XPos(), true), true);
      }
      break;
    case WM_LBUTTONUP:
      FDragging = false;
      // A click on the selection that never dragged places the caret.
      if (DragTracked() && !ParentForm()->DragSession().Dragging()) {
        MoveCaret(FLayout.IndexAt(TextArea(), m.XPos(), true), false);
      }
      break;
    case WM_RBUTTONUP: {
      TPoint screen = ClientToScreen(m.Pos());
      Perform(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Handle()), MakeLParam(screen.X, screen.Y));
      break;
    }
    default:
      break;
  }
}

void TCustomEdit::ShowContextMenu(TMessage& Message) {
  TNativeWindow* window = NativeWindow();
  if (!window) return;
  TPoint at;
  const bool fromKeyboard = Message.LParam == -1;
  if (fromKeyboard) {
    // From the keyboard: under the caret.
    TRect caret = FLayout.CaretRect(TextArea());
    at = {caret.Left, caret.Bottom};
  } else {
    at = ScreenToClient({LoSmall(Message.LParam), HiSmall(Message.LParam)});
  }
  // The menu opens in the native window's coordinates, while at is in the client area.
  TPoint offset = WindowClientOffset();
  TComponentTracker alive(this);
  // The owner sees the click first and may take it; a menu of the
  // owner's own replaces the edit's.
  if (DoContextPopup(fromKeyboard ? TPoint{-1, -1} : at) || !alive.Alive()) return;
  if (TPopupMenu* menu = PopupMenu()) {
    menu->SetPopupComponent(this);
    menu->Popup(*window, {at.X + offset.X, at.Y + offset.Y});
    // Nothing of the box is touched after Popup, as a menu handler may have freed it.
    return;
  }
  TEditCommandState state;
  state.Editable = !FReadOnly;
  state.CanUndo = CanUndo();
  state.Selected = FEditText.HasSelection();
  state.Copyable = state.Selected && !FLayout.PasswordChar();
  state.ClipboardHasText = !Backend().ClipboardText().empty();
  // Also true for empty text (0 >= 0), where there is nothing left to select.
  state.AllSelected = SelLength() >= FEditText.Length();
  const TEditCommandInfo* command = ChooseEditCommand(*window, {at.X + offset.X, at.Y + offset.Y}, state);
  // The box may have gone while the menu was open, so alive is asked before any member is used;
  // command is null when nothing was chosen.
  if (alive.Alive() && command) RunCommand(*command);
}

bool TCustomEdit::DragTracked() const {
  TCustomForm* form = ParentForm();
  return form && form->DragTracks(*this);
}

bool TCustomEdit::DragStartsAt(TPoint Client, TShiftState Shift) const {
  if (Shift.Contains(ssShift) || !FEditText.HasSelection() || FLayout.PasswordChar()) return false;
  const Integer at = FLayout.IndexAt(TextArea(), Client.X, false);
  // The end is exclusive: with units 2 to 5 selected, a press over 2, 3 or 4 can drag, and one at
  // 5 places the caret.
  return at >= FEditText.SelStart() && at < FEditText.SelEnd();
}

void TCustomEdit::RunCommand(const TEditCommandInfo& Command) {
  if (Command.Message) {
    // Goes through the message path, so a menu choice or shortcut is handled just like WM_CUT or
    // WM_PASTE sent from elsewhere. The command without a message is Select All.
    Perform(Command.Message, 0, 0);
  } else {
    SelectAll();
  }
}

// ---- Focus, caret and input method

TNativeWindow* TCustomEdit::NativeWindow() const {
  TCustomForm* form = ParentForm();
  return form ? form->NativeWindow() : nullptr;
}

void TCustomEdit::FocusChanged(bool Focused) {
  TNativeWindow* window = NativeWindow();
  // Focused is the parameter here and hides the method of that name.
  if (Focused) {
    RestartCaretBlink();
    if (window) {
      window->SetImeInput(ImeInputOf(ImeMode()));
      window->SetImeFocus(true);
    }
    UpdateImeArea();
  } else {
    FCaretBlink.Stop();
    // State that needs further messages is dropped with the focus: a selecting drag, half a
    // surrogate pair and an unfinished composition, which is discarded rather than inserted.
    FDragging = false;
    FPendingHigh = 0;
    if (!FLayout.Preedit().empty()) {
      FLayout.SetPreedit({}, 0);
      ScrollToCaret();
    }
    if (window) {
      window->ResetIme();
      window->SetImeFocus(false);
    }
  }
  Invalidate();
}

void TCustomEdit::ImePreedit(const String& Text, Integer Cursor) {
  // Nothing can be typed here, or the composition would show a password.
  if (FReadOnly || FLayout.PasswordChar()) return;
  // The composed text lives only in the layout. FEditText, undo and OnChange see nothing until
  // finished characters arrive.
  FLayout.SetPreedit(Text, Cursor);
  ScrollToCaret();
  RestartCaretBlink();
  UpdateImeArea();
  Invalidate();
}

void TCustomEdit::EndComposition() {
  if (FLayout.Preedit().empty()) return;
  FLayout.SetPreedit({}, 0);
  if (TNativeWindow* window = NativeWindow()) window->ResetIme();
}

void TCustomEdit::CaretBlinked() {
  // The focus went without telling us (the form was hidden, or we left it).
  if (!Focused()) {
    // More than the caret changes then: with FHideSelection the selection disappears as well.
    Invalidate();
    return;
  }
  InvalidateRect(FLayout.CaretRect(TextArea()));
}

void TCustomEdit::UpdateImeArea() {
  // The area belongs to the whole window, so a box without the focus must not overwrite what the
  // focused control set.
  if (!Focused()) return;
  TNativeWindow* window = NativeWindow();
  if (!window) return;
  TPoint offset = WindowClientOffset();
  window->SetImeCursorArea(FLayout.CaretRect(TextArea()).Offset(offset.X, offset.Y));
}

// ---- Painting

TRect TCustomEdit::TextArea() const { return Rect(TextMargin, 0, ClientWidth() - TextMargin, ClientHeight()); }

void TCustomEdit::ScrollToCaret() { FLayout.ScrollToCaret(TextArea()); }

void TCustomEdit::PaintWindow(HDC DC) {
  auto fill = [DC](const TRect& R, COLORREF Color) {
    TGdiBrush brush(Color);
    FillRect(DC, &R, &brush);
  };
  cairo_t* cr = DC->Cairo();
  const TRect area = TextArea();
  const COLORREF text = ToColorRef(Enabled() ? Font()->Color() : clGrayText);
  fill(ClientRect(), ToColorRef(Color()));
  cairo_save(cr);
  // cairo_clip uses the current path, so anything left in it would widen the clip.
  cairo_new_path(cr);
  // A client width of 3 makes the text area run from 2 to 1, a width of -1; cairo would take that
  // as a rectangle to the left, so it is held at 0.
  cairo_rectangle(cr, area.Left, area.Top, std::max(0, area.Width()), area.Height());
  cairo_clip(cr);
  std::optional<COLORREF> selectedText;
  // During a composition the selection is not painted, and selectedText stays empty so that the
  // line is drawn in one colour.
  if (FEditText.HasSelection() && FLayout.Preedit().empty() && (Focused() || !FHideSelection)) {
    fill(FLayout.SelectionRect(area), ToColorRef(clHighlight));
    selectedText = ToColorRef(clHighlightText);
  }
  cairo_set_source_rgb(cr, GetRValue(text) / 255.0, GetGValue(text) / 255.0, GetBValue(text) / 255.0);
  FLayout.Draw(cr, area, selectedText);
  cairo_restore(cr);
  // Drawn after cairo_restore has lifted the clip, because the caret may stand in the margin, and
  // last, so that the text does not cover it.
  if (FCaretBlink.Shown() && Focused()) fill(FLayout.CaretRect(area), text);
}

void RegisterEditClasses() {
  RegisterClass<TCustomEdit>();
  auto edit = RegisterClass<TEdit>();
  edit.Object("Font", &TEdit::Font);
  // The callback puts Text in its place in the shared order, between TabOrder and TabStop.
  PublishEditProperties(
      edit, [](TClassBuilder<TEdit>& B) { B.Property("Text", &TEdit::Text, &TEdit::SetTextProp); });
}

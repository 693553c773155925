// The single-line edit control: keys, characters and the mouse edit its
// text (TEditText) and move its caret; the clipboard, the context menu
// (TEditCommands), a password character, read-only and digits-only input,
// a blinking caret (TCaretBlinker) and input-method composition; it paints
// the line that TEditLayout lays out.
#pragma once

#include "controls/Accessibility.h"
#include "controls/CaretBlink.h"
#include "controls/Controls.h"
#include "controls/EditAccessible.h"
#include "controls/EditLayout.h"
#include "controls/Menus.h"
#include "controls/EditText.h"

struct TEditCommandInfo;

// Edit window styles: only digits may be typed.
constexpr Cardinal ES_NUMBER = 0x2000;

ENUM_NAMES(TEditCharCase, "ecNormal", "ecUpperCase", "ecLowerCase");

// Positions count UTF-16 units and never fall inside a surrogate pair (see
// TEditText).
//
// Key-downs move, select, delete forward and reach the clipboard and undo;
// characters insert, and Backspace acts on its character U+0008. The text
// starts TextMargin pixels inside the client area, centred vertically.
class TCustomEdit : public TWinControl {
  DECLARE_CLASS(TCustomEdit, TWinControl)
 public:
  static constexpr Integer TextMargin = 2;

  explicit TCustomEdit(TComponent* AOwner);
  void Dispatch(TMessage& Message) override;
  // The edit window's own behaviour: keys, characters, mouse, focus,
  // clipboard and undo messages, the context menu, composition.
  void DefaultHandler(TMessage& Message) override;

  // The control text. Setting it puts the caret at 0, forgets undo and,
  // when the text differs, raises OnChange. Line breaks are kept as given.
  String GetText() const override;
  void SetText(const String& Value) override;

  Integer SelStart() const { return FEditText.SelStart(); }
  // Collapses the selection to a caret at Value.
  void SetSelStart(Integer Value);
  Integer SelLength() const { return FEditText.SelLength(); }
  // Selects Value units from SelStart (a negative count selects backwards).
  void SetSelLength(Integer Value);
  String SelText() const { return FEditText.SelText(); }
  // Replaces the selection, leaving the caret after the new text. Like
  // Text, it ignores ReadOnly, MaxLength and digits-only, and forgets undo.
  void SetSelText(const String& Value);
  void SelectAll();
  bool CanUndo() const { return FEditText.CanUndo(); }

  // Selects everything when the focus arrives from the keyboard (a click
  // then places the caret where it points).
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { FAutoSelect = Value; }
  // Shows the selection only while focused.
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  // Most UTF-16 units the user may type or paste; 0 for no limit.
  Integer MaxLength() const { return FEditText.MaxLength(); }
  void SetMaxLength(Integer Value);
  // Shown once for every character of the text when not #0; the text
  // then cannot be copied or cut, and words are not told apart.
  virtual Char PasswordChar() const { return FLayout.PasswordChar(); }
  virtual void SetPasswordChar(Char Value);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);
  // bsNone: no frame, and no room kept for one.
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  // Typed, pasted and assigned text is folded to this case, and so is the
  // text there is when it changes.
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value);
  // Kept for form resources: the text is Unicode throughout, with no OEM
  // code page to pass through.
  bool OEMConvert() const { return FOEMConvert; }
  void SetOEMConvert(bool Value) { FOEMConvert = Value; }
  // Tells the input method at once when the box has the focus.
  void SetImeMode(TImeMode Value) override;
  // With a single border, the height follows the font: it is set when
  // AutoSize is switched on and whenever the font's line height changes;
  // a height given in between stays.
  void SetAutoSize(bool Value) override;

  // An entry with the text (masked for a password), caret and selection
  // (TEditAccessible).
  bool DescribeAccessible(TAccessibleNode& Node) const override {
    return FAccessible.Describe(Node, PasswordChar(), FReadOnly);
  }
  String AccessibleText() const override { return FAccessible.Text(PasswordChar()); }
  String AccessibleTextPart(Integer Start, Integer Count) const override {
    return FAccessible.TextPart(PasswordChar(), Start, Count);
  }
  bool ReplaceAccessibleText(Integer Start, Integer End, const String& Text) override {
    return FAccessible.Replace(Start, End, Text, FReadOnly);
  }
  bool SelectAccessibleText(Integer Start, Integer End) override { return FAccessible.Select(Start, End); }

  TNotifyEvent OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = Value; }

  TCursor ClassCursor() const override { return crIBeam; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void DoEnter() override;
  virtual void Change();
  // Whether assistive technologies read the text being edited, masked as
  // PasswordChar says; a descendant that gives them something else in its
  // place says no while it does, and what changed is then found by
  // comparing what they read.
  virtual bool AccessibleTextIsEdited() const { return true; }
  void PaintWindow(HDC DC) override;
  void Resize() override;
  // Only the selection drags, and only without Shift (which extends it).
  bool DragStartsAt(TPoint Client, TShiftState Shift) const override;

 private:
  void WMKeyDown(TWMKey& Message);
  void WMMouse(TMessage& Message);

  void KeyCommand(Word Key, TShiftState Shift);
  void CharInput(Char C);
  void MouseInput(TMessage& Message);
  void FocusChanged(bool Focused);
  void ImePreedit(const String& Text, Integer Cursor);
  // A click ends the composition: the input method drops it.
  void EndComposition();
  void ShowContextMenu(TMessage& Message);
  void RunCommand(const TEditCommandInfo& Command);
  // The form's drag session tracks a press on the selection or its drag.
  bool DragTracked() const;

  void Cut();
  bool Copy();
  void Paste();
  void Clear();
  bool Undo();
  void Backspace(bool ByWord);
  void DeleteForward();
  void Type(const String& Chars);

  // Sets the height from the font (see SetAutoSize); Always: also when
  // the line height is the one it was set from.
  void AdjustHeight(bool Always);
  // How the box showed its line before an edit at the caret, so that what
  // the edit changed is all that is painted again.
  struct TShownLine {
    bool Known = false;
    TEditLayout::TPlacement Placement;
    TRect Caret;
  };
  // Known while nothing is drawn across the line (a selection, a
  // composition) and the line does not move whole with each edit.
  TShownLine ShownLine() const;
  // After the text changed: lays it out again and shows the caret.
  void TextChanged();
  // The layout, the caret and what assistive technologies read follow a
  // changed text; nothing is repainted yet.
  void FollowText();
  // After the user changed the text: TextChanged, then OnChange. Given
  // how the line showed Before, only what the edit changed is repainted.
  void Edited();
  void Edited(const TShownLine& Before);
  // Asks for what an edit changed to be painted, the line having shown as
  // Before; false where the whole box is to be.
  bool InvalidateEdited(const TShownLine& Before);
  void MoveCaret(Integer To, bool Extend);
  void Select(Integer Anchor, Integer Caret);
  // After the selection moved: the layout, scroll, caret blink and input
  // method follow it.
  void UpdateSelection();
  bool DigitsOnly();
  // A password shows no words: it is one.
  Integer WordLeft(Integer From) const;
  Integer WordRight(Integer From) const;

  // Where the line shows: the client area less the margins.
  TRect TextArea() const;
  void ScrollToCaret();
  // The caret blinks from the last key, click, focus or change of the
  // text on.
  void RestartCaretBlink() { FCaretBlink.Restart(); }
  // The caret showed or hid.
  void CaretBlinked();
  void UpdateImeArea();
  TNativeWindow* NativeWindow() const;

  TEditText FEditText;
  TEditLayout FLayout;
  bool FAutoSelect = true;
  bool FHideSelection = true;
  bool FReadOnly = false;
  TBorderStyle FBorderStyle = bsSingle;
  TEditCharCase FCharCase = ecNormal;
  bool FOEMConvert = false;
  // The font's line height the height was last set from; 0 for none.
  Integer FAutoLineHeight = 0;
  TNotifyEvent FOnChange;
  TEditAccessible FAccessible{*this, FEditText,
                              [this](Integer Anchor, Integer Caret) { Select(Anchor, Caret); }};

  // The first half of a character that arrives in two messages.
  Char FPendingHigh = 0;
  // Ctrl+Backspace acted on its key-down; its character must not delete too.
  bool FSkipBackspaceChar = false;
  // The button is down and moves the caret, selecting.
  bool FDragging = false;
  TCaretBlinker FCaretBlink{[this] { return Focused(); }, [this] { CaretBlinked(); }};
};

class TEdit : public TCustomEdit {
  DECLARE_CLASS(TEdit, TCustomEdit)
 public:
  using TCustomEdit::TCustomEdit;
};

// Registers the published properties an edit control shares with TEdit,
// in order; PublishText(B) registers Text in its place, as an edit may
// store its text only at times.
template <class T, class F>
void PublishEditProperties(TClassBuilder<T>& B, F PublishText) {
  B.Property("Align", &T::Align, &T::SetAlign, alNone)
      .Property("Anchors", &T::Anchors, &T::SetAnchors, TAnchors{akLeft, akTop})
      .Property("AutoSelect", &T::AutoSelect, &T::SetAutoSelect, true)
      .Property("AutoSize", &T::AutoSize, &T::SetAutoSize, true)
      .Property("BevelEdges", &T::BevelEdges, &T::SetBevelEdges, TBevelEdges{beLeft, beTop, beRight, beBottom})
      .Property("BevelInner", &T::BevelInner, &T::SetBevelInner, bvRaised)
      .Property("BevelKind", &T::BevelKind, &T::SetBevelKind, bkNone)
      .Property("BevelOuter", &T::BevelOuter, &T::SetBevelOuter, bvLowered)
      .Property("BevelWidth", &T::BevelWidth, &T::SetBevelWidth, 1)
      .StoredProperty("BiDiMode", &T::BiDiMode, &T::SetBiDiMode, &T::IsBiDiModeStored)
      .Property("BorderStyle", &T::BorderStyle, &T::SetBorderStyle, bsSingle)
      .Property("CharCase", &T::CharCase, &T::SetCharCase, ecNormal)
      .Property("Color", &T::Color, &T::SetColor, clWindow)
      .Object("Constraints", &T::Constraints)
      .Property("Cursor", &T::Cursor, &T::SetCursor, crDefault)
      .Property("DoubleBuffered", &T::DoubleBuffered, &T::SetDoubleBuffered, false)
      .Property("DragCursor", &T::DragCursor, &T::SetDragCursor, crDrag)
      .Property("DragKind", &T::DragKind, &T::SetDragKind, dkDrag)
      .Property("DragMode", &T::DragMode, &T::SetDragMode, dmManual)
      .Property("Enabled", &T::Enabled, &T::SetEnabled, true)
      .Property("HideSelection", &T::HideSelection, &T::SetHideSelection, true)
      .Property("Hint", &T::Hint, &T::SetHint)
      .Property("ImeMode", &T::ImeMode, &T::SetImeMode, imDontCare)
      .Property("ImeName", &T::ImeName, &T::SetImeName)
      .Property("MaxLength", &T::MaxLength, &T::SetMaxLength, 0)
      .Property("OEMConvert", &T::OEMConvert, &T::SetOEMConvert, false)
      .Property("ParentBiDiMode", &T::ParentBiDiMode, &T::SetParentBiDiMode, true)
      .Property("ParentColor", &T::ParentColor, &T::SetParentColor, false)
      .Property("ParentFont", &T::ParentFont, &T::SetParentFont, true)
      .Property("ParentShowHint", &T::ParentShowHint, &T::SetParentShowHint, true)
      .Property("PasswordChar", &T::PasswordChar, &T::SetPasswordChar, Char{0})
      .Property("PopupMenu", &T::PopupMenu, &T::SetPopupMenu)
      .Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly, false)
      .Property("ShowHint", &T::ShowHint, &T::SetShowHint, false)
      .Property("TabOrder", &T::TabOrder, &T::SetTabOrder);
  PublishText(B);
  B.Property("TabStop", &T::TabStop, &T::SetTabStop, true)
      .Property("Visible", &T::Visible, &T::SetVisible, true)
      .Property("OnChange", &T::OnChange, &T::SetOnChange)
      .Property("OnClick", &T::OnClick, &T::SetOnClick)
      .Property("OnContextPopup", &T::OnContextPopup, &T::SetOnContextPopup)
      .Property("OnDblClick", &T::OnDblClick, &T::SetOnDblClick)
      .Property("OnDragDrop", &T::OnDragDrop, &T::SetOnDragDrop)
      .Property("OnDragOver", &T::OnDragOver, &T::SetOnDragOver)
      .Property("OnEndDock", &T::OnEndDock, &T::SetOnEndDock)
      .Property("OnEndDrag", &T::OnEndDrag, &T::SetOnEndDrag)
      .Property("OnEnter", &T::OnEnter, &T::SetOnEnter)
      .Property("OnExit", &T::OnExit, &T::SetOnExit)
      .Property("OnKeyDown", &T::OnKeyDown, &T::SetOnKeyDown)
      .Property("OnKeyPress", &T::OnKeyPress, &T::SetOnKeyPress)
      .Property("OnKeyUp", &T::OnKeyUp, &T::SetOnKeyUp)
      .Property("OnMouseActivate", &T::OnMouseActivate, &T::SetOnMouseActivate)
      .Property("OnMouseDown", &T::OnMouseDown, &T::SetOnMouseDown)
      .Property("OnMouseEnter", &T::OnMouseEnter, &T::SetOnMouseEnter)
      .Property("OnMouseLeave", &T::OnMouseLeave, &T::SetOnMouseLeave)
      .Property("OnMouseMove", &T::OnMouseMove, &T::SetOnMouseMove)
      .Property("OnMouseUp", &T::OnMouseUp, &T::SetOnMouseUp)
      .Property("OnStartDock", &T::OnStartDock, &T::SetOnStartDock)
      .Property("OnStartDrag", &T::OnStartDrag, &T::SetOnStartDrag);
}

void RegisterEditClasses();

// The text of a one-line edit box: the characters, the selection as an
// anchor and a caret, moves by character and by word, the edits a user
// makes with their length limit, and one step of undo. It knows nothing of
// windows, keys, fonts or masking, so a table of cases can drive it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "controls/Gapped.h"
#include "core/System.h"

// Positions count UTF-16 units. A position never falls inside a surrogate
// pair: one that would is moved to the pair's edge (a selection grows to
// hold the whole character, a caret goes before it).
class TEditText {
 public:
  struct TSpan {
    Integer From = 0;
    Integer To = 0;
  };

  // The whole text, made on demand: the text is kept with a gap at the
  // last edit, so that an edit in a long text moves little of it.
  String Text() const { return TextPart(0, Length()); }
  // The units [From, To), a part of the text.
  String TextPart(Integer From, Integer To) const;
  Integer Length() const { return static_cast<Integer>(FText.size()); }
  Integer Anchor() const { return FAnchor; }
  Integer Caret() const { return FCaret; }
  Integer SelStart() const;
  Integer SelEnd() const;
  Integer SelLength() const { return SelEnd() - SelStart(); }
  String SelText() const;
  bool HasSelection() const { return FAnchor != FCaret; }
  bool CanUndo() const { return FUndo.has_value(); }

  // Where the text last changed: Removed units at From gave way to
  // Inserted ones. Changes() counts the changes, so a reader that saw the
  // text at one count knows it is this change away at the next.
  struct TChange {
    Integer From = 0;
    Integer Removed = 0;
    Integer Inserted = 0;
  };
  std::uint64_t Changes() const { return FChanges; }
  const TChange& LastChange() const { return FLastChange; }

  // Most UTF-16 units that typing and pasting may leave; 0 for no limit.
  Integer MaxLength() const { return FMaxLength; }
  void SetMaxLength(Integer Value);

  // Replaces the text, puts the caret at 0 and forgets undo. False, and
  // nothing happens, when the text is the same.
  bool SetText(const String& Value);
  // Replaces the selection, leaving the caret after the new text, and
  // forgets undo. Neither this nor SetText heeds MaxLength.
  bool SetSelText(const String& Value);

  // Both ends are clamped to the text and moved off the middle of a pair.
  void Select(Integer Anchor, Integer Caret);
  // Moves the caret; with Extend the anchor stays, else it follows.
  void MoveCaret(Integer To, bool Extend) { Select(Extend ? FAnchor : To, To); }
  void SelectAll() { Select(0, Length()); }

  // One character (a whole pair) before or after From.
  Integer CharLeft(Integer From) const;
  Integer CharRight(Integer From) const;
  // Words are runs of one kind of character: letters and digits, CJK
  // ideographs and kana, or punctuation and symbols; spaces separate them.
  // Left goes to the start of the word before From, skipping spaces;
  // right goes past the word at From and the spaces after it.
  Integer WordLeft(Integer From) const;
  Integer WordRight(Integer From) const;
  // The run of one kind holding the character at At (the last one when At
  // is the end), spaces included; empty for an empty text.
  TSpan WordAt(Integer At) const;

  // The user's edits. Each gives false, changing nothing, when it has
  // nothing to do; a run of typing, or of deleting, is one step of undo.
  //
  // Chars replace the selection, unless the text would pass MaxLength.
  bool Type(const String& Chars);
  // Line replaces the selection, cut to fit MaxLength (never inside a pair).
  bool Paste(const String& Line);
  // Deletes the selection, or else the characters between the caret and
  // Edge (on either side).
  bool DeleteTo(Integer Edge);
  // Deletes the selection, as a step of its own.
  bool DeleteSelection();
  // Goes back to the text before the last step; undoing again redoes it.
  bool Undo();

 private:
  // Which kind of edit the last one was.
  enum TEditRun { erNone, erTyping, erDeleting };
  // The step undo takes back: the text's [From, To) was Old, with the
  // selection at Anchor and Caret. Only the part a step changed is kept,
  // so a step in a long text costs no copy of it.
  struct TUndoStep {
    Integer From = 0;
    Integer To = 0;
    String Old;
    Integer Anchor = 0;
    Integer Caret = 0;
  };

  // [From, To) becomes With and the caret goes after it.
  bool Replace(Integer From, Integer To, const String& With, TEditRun Run);
  // [From, To) becomes With, noted as the last change.
  void Splice(Integer From, Integer To, std::u16string_view With);

  TGappedText FText;
  Integer FAnchor = 0;
  Integer FCaret = 0;
  Integer FMaxLength = 0;
  std::optional<TUndoStep> FUndo;
  TEditRun FRun = erNone;
  std::uint64_t FChanges = 0;
  TChange FLastChange;
};

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// Each character in the case asked for; a pair folds as one character and
// a lone surrogate stays as it is.
String FoldCase(const String& Text, TEditCharCase Case);

// Pasted text stays on one line: a run of line breaks inside it becomes one
// space, and runs at either end go.
String PastedLine(const String& Text);

/*
 * Reports an edit box to assistive technologies and carries out the replacements and selections
 * they ask for. Each change takes a new revision, and TextChanged decides whether the step from
 * the one before can be told as a single edit, which Describe then reads from FText's last change.
 * So TextChanged must run after FText has counted the change. Whole-text reads and Replace go
 * through FEdit; caret, selection and TextPart use FText.
 */
#include "controls/EditAccessible.h"

#include <algorithm>
#include <utility>

#include "controls/Accessibility.h"

TEditAccessible::TEditAccessible(TWinControl& Edit, const TEditText& Text,
                                 std::function<void(Integer, Integer)> Select)
    : FEdit(Edit), FText(Text), FSelect(std::move(Select)), FRevision(NewTextRevision()) {}

void TEditAccessible::TextChanged(bool Edited) {
  const std::uint64_t before = std::exchange(FRevision, NewTextRevision());
  // With FChanges at 4, a count of 5 is one edit; at 6, LastChange would cover only part of the
  // difference.
  const bool oneChange = FText.Changes() == FChanges + 1;
  FChangedFrom = oneChange && Edited && FEdited ? before : 0;
  FChanges = FText.Changes();
  FEdited = Edited;
}

void TEditAccessible::MaskChanged(bool Edited) {
  TextChanged(Edited);
  // Cleared last, since TextChanged may just have set it.
  FChangedFrom = 0;
}

bool TEditAccessible::Describe(TAccessibleNode& Node, Char Mask, bool ReadOnly) const {
  const TEditText& text = FText;
  Node.Role = arEntry;
  Node.Name = FEdit.Hint();
  Node.HasText = true;
  Node.TextRevision = FRevision;
  if (FChangedFrom != 0) {
    const TEditText::TChange& change = text.LastChange();
    Node.ChangedFrom = FChangedFrom;
    Node.ChangeStart = change.From;
    Node.ChangeRemoved = change.Removed;
    Node.ChangeInserted = change.Inserted;
  }
  if (Mask) Node.States.Include(asPassword);
  Node.Caret = text.Caret();
  Node.SelStart = text.SelStart();
  Node.SelEnd = text.SelEnd();
  if (FEdit.CanFocus()) Node.States.Include(asFocusable);
  if (FEdit.Focused()) Node.States.Include(asFocused);
  if (!ReadOnly) Node.States.Include(asEditable);
  return true;
}

String TEditAccessible::Text(Char Mask) const {
  String text = FEdit.Text();
  if (Mask) text.assign(text.size(), Mask);
  return text;
}

String TEditAccessible::TextPart(Char Mask, Integer Start, Integer Count) const {
  // Asked for only while the text read is the one edited.
  const TEditText& text = FText;
  // Clamping Start first keeps the room left from going negative: in 5 units, Start 3 and Count 10
  // give the last 2.
  const Integer start = std::clamp(Start, 0, text.Length());
  const Integer count = std::min(std::max(Count, 0), text.Length() - start);
  if (Mask) return String(static_cast<std::size_t>(count), Mask);
  return text.TextPart(start, start + count);
}

bool TEditAccessible::Replace(Integer Start, Integer End, const String& Value, bool ReadOnly) {
  String text = FEdit.Text();
  Integer length = static_cast<Integer>(text.size());
  if (ReadOnly || Start < 0 || End < Start || End > length) return false;
  text.replace(Start, End - Start, Value);
  FEdit.SetText(text);
  // Measured after SetText, so the caret stays within the text the edit now holds.
  Integer caret = std::min<Integer>(Start + static_cast<Integer>(Value.size()), FText.Length());
  FSelect(caret, caret);
  return true;
}

bool TEditAccessible::Select(Integer Start, Integer End) {
  Integer length = FText.Length();
  // Start may lie after End; the order is passed on as given.
  if (Start < 0 || End < 0 || Start > length || End > length) return false;
  FSelect(Start, End);
  return true;
}

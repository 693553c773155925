#include "controls/EditAccessible.h"

#include <algorithm>
#include <utility>

#include "controls/Accessibility.h"
#include "controls/Edit.h"

TEditAccessible::TEditAccessible(TCustomEdit& Edit) : FEdit(Edit), FRevision(NewTextRevision()) {}

void TEditAccessible::TextChanged(bool Edited) {
  const std::uint64_t before = std::exchange(FRevision, NewTextRevision());
  const bool oneChange = FEdit.FEditText.Changes() == FChanges + 1;
  FChangedFrom = oneChange && Edited && FEdited ? before : 0;
  FChanges = FEdit.FEditText.Changes();
  FEdited = Edited;
}

void TEditAccessible::MaskChanged(bool Edited) {
  TextChanged(Edited);
  FChangedFrom = 0;
}

bool TEditAccessible::Describe(TAccessibleNode& Node) const {
  const TEditText& text = FEdit.FEditText;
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
  if (FEdit.PasswordChar()) Node.States.Include(asPassword);
  Node.Caret = text.Caret();
  Node.SelStart = text.SelStart();
  Node.SelEnd = text.SelEnd();
  if (FEdit.CanFocus()) Node.States.Include(asFocusable);
  if (FEdit.Focused()) Node.States.Include(asFocused);
  if (!FEdit.ReadOnly()) Node.States.Include(asEditable);
  return true;
}

String TEditAccessible::Text() const {
  String text = FEdit.Text();
  if (Char mask = FEdit.PasswordChar()) text.assign(text.size(), mask);
  return text;
}

String TEditAccessible::TextPart(Integer Start, Integer Count) const {
  // Asked for only while the text read is the one edited.
  const TEditText& text = FEdit.FEditText;
  const Integer start = std::clamp(Start, 0, text.Length());
  const Integer count = std::min(std::max(Count, 0), text.Length() - start);
  if (Char mask = FEdit.PasswordChar()) return String(static_cast<std::size_t>(count), mask);
  return text.TextPart(start, start + count);
}

bool TEditAccessible::Replace(Integer Start, Integer End, const String& Value) {
  String text = FEdit.Text();
  Integer length = static_cast<Integer>(text.size());
  if (FEdit.ReadOnly() || Start < 0 || End < Start || End > length) return false;
  text.replace(Start, End - Start, Value);
  FEdit.SetText(text);
  Integer caret = std::min<Integer>(Start + static_cast<Integer>(Value.size()), FEdit.FEditText.Length());
  FEdit.SetSelStart(caret);
  return true;
}

bool TEditAccessible::Select(Integer Start, Integer End) {
  Integer length = FEdit.FEditText.Length();
  if (Start < 0 || End < 0 || Start > length || End > length) return false;
  FEdit.Select(Start, End);
  return true;
}

// What assistive technologies see of an edit box: an entry with its text
// (masked for a password), caret and selection, which they may also set;
// and the revision that names the text they read, which knows its change
// from the revision before when the text's last edit is all that differs.
#pragma once

#include <cstdint>
#include <functional>

#include "backend/Accessible.h"
#include "controls/Controls.h"
#include "controls/EditText.h"

class TEditAccessible {
 public:
  // Edit shows Text (both outlive this); Select selects as the edit does.
  TEditAccessible(TWinControl& Edit, const TEditText& Text, std::function<void(Integer, Integer)> Select);
  TEditAccessible(const TEditAccessible&) = delete;
  TEditAccessible& operator=(const TEditAccessible&) = delete;

  // What they read changed: a new revision. Edited: the text they now
  // read is the one edited (not something a descendant shows in its
  // place), so that a single edit of it is told as that edit.
  void TextChanged(bool Edited);
  // Every unit may read differently now (a new password character).
  void MaskChanged(bool Edited);

  // TControl's accessibility, for the edit, with its password character
  // Mask (#0 for none).
  bool Describe(TAccessibleNode& Node, Char Mask, bool ReadOnly) const;
  String Text(Char Mask) const;
  String TextPart(Char Mask, Integer Start, Integer Count) const;
  bool Replace(Integer Start, Integer End, const String& Value, bool ReadOnly);
  bool Select(Integer Start, Integer End);

 private:
  TWinControl& FEdit;
  const TEditText& FText;
  std::function<void(Integer, Integer)> FSelect;
  // Names the text and its mask as they read them; a new one at each
  // change.
  std::uint64_t FRevision;
  // The revision before, when the text's last change (as FText recorded
  // it) is all that differs from it; else 0.
  std::uint64_t FChangedFrom = 0;
  // FText's count of changes at FRevision, and whether the text read then
  // was the one edited.
  std::uint64_t FChanges = 0;
  bool FEdited = true;
};

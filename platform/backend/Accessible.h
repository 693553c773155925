// How a control presents itself to assistive technologies (screen readers
// and the like), in the platform's own terms: a role, a name, states,
// actions, and for text fields the text with its caret and selection. The
// controls describe themselves; a backend maps the description to its
// desktop's accessibility toolkit.
#pragma once

#include <cstdint>
#include <vector>

#include "core/System.h"
#include "core/Types.h"

enum TAccessibleRole { arFrame, arLabel, arEntry, arPushButton, arLink, arDocument };

enum TAccessibleStateItem {
  asVisible,    // the control's own Visible
  asShowing,    // visible up to a shown window
  asEnabled,
  asFocusable,
  asFocused,
  asEditable,
  asPassword,  // text shown as the password character
};
using TAccessibleStates = Set<TAccessibleStateItem>;

// Names a control for as long as it lives.
using TAccessibleId = std::uintptr_t;

struct TAccessibleNode {
  TAccessibleId Id = 0;
  TAccessibleRole Role = arLabel;
  String Name;
  TAccessibleStates States;
  // Action names; an action is performed by its index.
  std::vector<String> Actions;
  // Where the control is drawn, in screen coordinates.
  TRect Extents;
  // Text fields only: what the user typed (password text masked), the
  // caret and the selection, in UTF-16 units.
  bool HasText = false;
  String Text;
  // Names the text: the control takes a new revision, one that no text of
  // any control had, whenever Text may have changed, so that a text
  // described before under the same revision need not be read again; 0
  // when the control keeps none.
  std::uint64_t TextRevision = 0;
  // The change that made Text from the text at revision ChangedFrom, when
  // the control recorded it: ChangeRemoved units at ChangeStart gave way to
  // ChangeInserted ones. ChangedFrom is 0 when the control knows no single
  // change. A text read before under ChangedFrom is brought up to date
  // with it, without reading the whole text again.
  std::uint64_t ChangedFrom = 0;
  Integer ChangeStart = 0;
  Integer ChangeRemoved = 0;
  Integer ChangeInserted = 0;
  Integer Caret = 0;
  Integer SelStart = 0;
  Integer SelEnd = 0;
};

enum TAccessibleEventKind {
  aeChildrenChanged,  // a control came or went
  aeStateChanged,     // State became Value
  aeNameChanged,
  aeBoundsChanged,
  aeTextChanged,  // Deleted units at Start replaced by Inserted units
  aeCaretMoved,   // to Start
  aeSelectionChanged,
};

struct TAccessibleEvent {
  TAccessibleEventKind Kind = aeChildrenChanged;
  TAccessibleId Id = 0;
  TAccessibleStateItem State = asVisible;
  bool Value = false;
  Integer Start = 0;
  Integer Deleted = 0;
  Integer Inserted = 0;
  // The text before (deleted units) and after (inserted units) the change.
  String OldText;
  String NewText;
  bool operator==(const TAccessibleEvent&) const = default;
};

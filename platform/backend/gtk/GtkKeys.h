// Key events in the component layer's terms: virtual-key codes, shift
// states and the characters a key types.
#pragma once

#include <gdk/gdk.h>

#include "core/Classes.h"

// What a physical key gives unshifted and shifted in the first group that
// types ASCII on it (else the first group): keeps letter and digit codes
// the same on every layout.
struct TKeyLevels {
  guint Plain = 0;
  guint Shifted = 0;
};

TKeyLevels KeyLevels(GdkKeymap* Keymap, guint16 HardwareKeycode);

// The virtual-key code of a key that produced Keyval; 0 when it has none
// (a character the keyboard was remapped to type, for instance).
Word VirtualKey(guint Keyval, const TKeyLevels& Levels);

// The shift state of a modifier mask: keys and pointer buttons.
TShiftState ShiftState(guint Modifiers);

// The shift state a key event stands for. The mask shows the state before
// the event, so a modifier key's own press adds it and its release drops it.
TShiftState KeyShiftState(guint Modifiers, Word Key, bool Press);

// The UTF-16 units a key types when no input method takes it, as the
// classic system gives them: Ctrl+letter makes its control character,
// Enter 13 (Ctrl+Enter 10), Backspace 8, Escape 27, Tab 9; Delete and
// Alt combinations type nothing.
String KeyChars(guint Keyval, Word Key, TShiftState Shift);

// A character as UTF-16 units (two for one beyond the first plane).
String Utf16Of(gunichar C);

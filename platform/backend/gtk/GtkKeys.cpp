/*
 * Translates a GDK key event into a Windows-style virtual key code, a shift state and the
 * characters typed. KeyLevels finds what the physical key types plain and shifted; VirtualKey
 * weighs that against the event's keyval to pick a code. KeyShiftState needs that code to correct
 * the modifiers, and KeyChars needs both the code and the corrected state, so callers go in this
 * order. The functions keep no state between calls, and a code of 0 means that the key has none.
 */
#include "backend/gtk/GtkKeys.h"

#include "core/Messages.h"
#include "core/Utf16.h"

namespace {
// Codes of keys that Messages.h leaves out: the punctuation keys of a US
// keyboard, the keypad's operators and the locks.
constexpr Word VK_CLEAR = 12;
constexpr Word VK_SNAPSHOT = 44;
constexpr Word VK_MULTIPLY = 0x6A;
constexpr Word VK_SEPARATOR = 0x6C;
constexpr Word VK_DECIMAL = 0x6E;
constexpr Word VK_DIVIDE = 0x6F;
constexpr Word VK_NUMLOCK = 0x90;
constexpr Word VK_SCROLL = 0x91;
constexpr Word VK_OEM_1 = 0xBA;       // ;:
constexpr Word VK_OEM_COMMA = 0xBC;   // ,<
constexpr Word VK_OEM_PERIOD = 0xBE;  // .>
constexpr Word VK_OEM_2 = 0xBF;       // /?
constexpr Word VK_OEM_3 = 0xC0;       // `~
constexpr Word VK_OEM_4 = 0xDB;       // [{
constexpr Word VK_OEM_5 = 0xDC;       // \|
constexpr Word VK_OEM_6 = 0xDD;       // ]}
constexpr Word VK_OEM_7 = 0xDE;       // '"

// Keys whose code does not depend on the layout.
Word FixedKey(guint Keyval) {
  // GDK numbers these keys in one run, so F5 gives VK_F1 + 4.
  if (Keyval >= GDK_KEY_F1 && Keyval <= GDK_KEY_F24) return static_cast<Word>(VK_F1 + (Keyval - GDK_KEY_F1));
  // The keypad sends these keyvals with Num Lock on; with it off, it sends KP_Home, KP_Left and
  // the like, which the switch maps to the navigation keys.
  if (Keyval >= GDK_KEY_KP_0 && Keyval <= GDK_KEY_KP_9)
    return static_cast<Word>(VK_NUMPAD0 + (Keyval - GDK_KEY_KP_0));
  switch (Keyval) {
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      return VK_RETURN;
    case GDK_KEY_BackSpace:
      return VK_BACK;
    case GDK_KEY_Tab:
    case GDK_KEY_KP_Tab:
    // Shift+Tab usually arrives as this keyval; the Shift itself is in the event's modifiers.
    case GDK_KEY_ISO_Left_Tab:
      return VK_TAB;
    case GDK_KEY_Escape:
      return VK_ESCAPE;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
      return VK_DELETE;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert:
      return VK_INSERT;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
      return VK_HOME;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
      return VK_END;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
      return VK_PRIOR;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
      return VK_NEXT;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      return VK_LEFT;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      return VK_UP;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      return VK_RIGHT;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      return VK_DOWN;
    // The keypad's 5 with Num Lock off.
    case GDK_KEY_KP_Begin:
      return VK_CLEAR;
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
      return VK_SPACE;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
      return VK_SHIFT;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
      return VK_CONTROL;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
    case GDK_KEY_Meta_L:
    case GDK_KEY_Meta_R:
    case GDK_KEY_ISO_Level3_Shift:
      return VK_MENU;
    case GDK_KEY_Super_L:
      return VK_LWIN;
    case GDK_KEY_Super_R:
      return VK_RWIN;
    case GDK_KEY_Menu:
      return VK_APPS;
    case GDK_KEY_Pause:
      return VK_PAUSE;
    case GDK_KEY_Caps_Lock:
      return VK_CAPITAL;
    case GDK_KEY_Num_Lock:
      return VK_NUMLOCK;
    case GDK_KEY_Scroll_Lock:
      return VK_SCROLL;
    case GDK_KEY_Print:
      return VK_SNAPSHOT;
    case GDK_KEY_KP_Multiply:
      return VK_MULTIPLY;
    case GDK_KEY_KP_Add:
      return VK_ADD;
    case GDK_KEY_KP_Separator:
      return VK_SEPARATOR;
    case GDK_KEY_KP_Subtract:
      return VK_SUBTRACT;
    case GDK_KEY_KP_Decimal:
      return VK_DECIMAL;
    case GDK_KEY_KP_Divide:
      return VK_DIVIDE;
    default:
      return 0;
  }
}

// The codes are the upper-case ASCII values, and GDK's keyvals for these characters are ASCII as
// well: 'c' gives 'A' + 2, which is 'C'. Anything else, a Cyrillic letter included, gives 0 so
// that the caller can try another source.
Word LetterOrDigit(guint Keyval) {
  if (Keyval >= GDK_KEY_a && Keyval <= GDK_KEY_z) return static_cast<Word>('A' + (Keyval - GDK_KEY_a));
  if (Keyval >= GDK_KEY_A && Keyval <= GDK_KEY_Z) return static_cast<Word>(Keyval);
  if (Keyval >= GDK_KEY_0 && Keyval <= GDK_KEY_9) return static_cast<Word>(Keyval);
  return 0;
}

// Knows only the unshifted US characters: a colon gives 0, and Shift+; is recognised through the
// key's plain level, the semicolon.
Word Punctuation(guint Keyval) {
  switch (Keyval) {
    case GDK_KEY_semicolon:
      return VK_OEM_1;
    case GDK_KEY_equal:
      return VK_OEM_PLUS;
    case GDK_KEY_comma:
      return VK_OEM_COMMA;
    case GDK_KEY_minus:
      return VK_OEM_MINUS;
    case GDK_KEY_period:
      return VK_OEM_PERIOD;
    case GDK_KEY_slash:
      return VK_OEM_2;
    case GDK_KEY_grave:
      return VK_OEM_3;
    case GDK_KEY_bracketleft:
      return VK_OEM_4;
    case GDK_KEY_backslash:
      return VK_OEM_5;
    case GDK_KEY_bracketright:
      return VK_OEM_6;
    case GDK_KEY_apostrophe:
      return VK_OEM_7;
    default:
      return 0;
  }
}
}  // namespace

TKeyLevels KeyLevels(GdkKeymap* Keymap, guint16 HardwareKeycode) {
  TKeyLevels levels;
  GdkKeymapKey* keys = nullptr;
  guint* keyvals = nullptr;
  gint count = 0;
  if (!Keymap || !gdk_keymap_get_entries_for_keycode(Keymap, HardwareKeycode, &keys, &keyvals, &count)) {
    return levels;
  }
  // The first group that types ASCII on this key (a Latin layout among
  // several), else the first group.
  auto ascii = [&](gint i) { return keyvals[i] > 0x20 && keyvals[i] < 0x7F; };
  // ASCII beats non-ASCII, then the lower group wins. With Cyrillic in group 0 and US in group 1,
  // the C key's entry from group 1 is chosen.
  auto better = [&](gint i, gint than) {
    if (ascii(i) != ascii(than)) return ascii(i);
    return keys[i].group < keys[than].group;
  };
  gint chosen = -1;
  for (gint i = 0; i < count; ++i) {
    // Only level 0, the unshifted one, competes; the shifted keyval is then taken from the same
    // group, so the two never mix layouts.
    if (keys[i].level == 0 && (chosen < 0 || better(i, chosen))) chosen = i;
  }
  if (chosen >= 0) {
    levels.Plain = keyvals[chosen];
    for (gint i = 0; i < count; ++i) {
      if (keys[i].group == keys[chosen].group && keys[i].level == 1) levels.Shifted = keyvals[i];
    }
  }
  // GDK allocates both arrays and leaves them to the caller to free.
  g_free(keys);
  g_free(keyvals);
  return levels;
}

Word VirtualKey(guint Keyval, const TKeyLevels& Levels) {
  if (Word key = FixedKey(Keyval)) return key;
  // Letters first by what was typed, then by the key's place in the
  // first group, so that Ctrl+C stays Ctrl+C on a Cyrillic layout and the
  // digit row gives digit codes on layouts that shift to reach digits.
  if (Word key = LetterOrDigit(Keyval)) return key;
  if (Word key = LetterOrDigit(Levels.Plain)) return key;
  // On a French layout the key typing '-' plain has '6' shifted. Asking for the digit before
  // Punctuation makes it '6' and not VK_OEM_MINUS.
  if (Word key = LetterOrDigit(Levels.Shifted)) return key;
  if (Word key = Punctuation(Levels.Plain)) return key;
  return Punctuation(Keyval);
}

// Modifier bits not listed here, such as GDK_LOCK_MASK for Caps Lock, are dropped.
TShiftState ShiftState(guint Modifiers) {
  TShiftState shift;
  if (Modifiers & GDK_SHIFT_MASK) shift.Include(ssShift);
  if (Modifiers & GDK_CONTROL_MASK) shift.Include(ssCtrl);
  if (Modifiers & GDK_MOD1_MASK) shift.Include(ssAlt);
  if (Modifiers & GDK_BUTTON1_MASK) shift.Include(ssLeft);
  if (Modifiers & GDK_BUTTON2_MASK) shift.Include(ssMiddle);
  if (Modifiers & GDK_BUTTON3_MASK) shift.Include(ssRight);
  return shift;
}

// GDK reports the modifiers as they were just before the event, so a modifier key's own bit is
// missing on its press and still set on its release. Pressing Shift alone arrives with no bits and
// must yield ssShift; releasing it arrives with GDK_SHIFT_MASK and must yield an empty set.
TShiftState KeyShiftState(guint Modifiers, Word Key, bool Press) {
  TShiftState shift = ShiftState(Modifiers);
  TShiftStateItem own;
  switch (Key) {
    case VK_SHIFT:
      own = ssShift;
      break;
    case VK_CONTROL:
      own = ssCtrl;
      break;
    case VK_MENU:
      own = ssAlt;
      break;
    default:
      return shift;
  }
  if (Press) {
    shift.Include(own);
  } else {
    shift.Exclude(own);
  }
  return shift;
}

String Utf16Of(gunichar C) {
  String s;
  AppendCodePoint(s, C);
  return s;
}

// Gives the text that goes with a key-down, empty when there is none. Editing keys and Ctrl
// combinations are decided by Key, so they do not depend on the layout's characters; the rest
// comes from Keyval, in which the layout and Shift are already applied.
String KeyChars(guint Keyval, Word Key, TShiftState Shift) {
  const bool ctrl = Shift.Contains(ssCtrl), alt = Shift.Contains(ssAlt);
  if (alt) return {};
  switch (Key) {
    case VK_RETURN:
      return String(1, ctrl ? u'\n' : u'\r');
    case VK_BACK:
      return String(1, ctrl ? Char(0x7F) : Char(8));
    case VK_ESCAPE:
      return String(1, Char(27));
    case VK_TAB:
      return ctrl ? String() : String(1, u'\t');
    case VK_DELETE:
      return {};
    default:
      break;
  }
  if (ctrl) {
    Char c = 0;
    if (Key >= 'A' && Key <= 'Z') {
      // Ctrl+C gives 'C' - 'A' + 1 = 3, the ASCII control character, also on a Cyrillic layout,
      // since Key is 'C' there too.
      c = static_cast<Char>(Key - 'A' + 1);
    } else if (Key == VK_OEM_4) {
      c = 27;
    } else if (Key == VK_OEM_5) {
      c = 28;
    } else if (Key == VK_OEM_6) {
      // On a US keyboard Shift+6 is ^ and Shift+- is _, the characters whose control codes are 30
      // and 31. Without Shift these keys type nothing under Ctrl.
      c = 29;
    } else if (Key == '6' && Shift.Contains(ssShift)) {
      c = 30;
    } else if (Key == VK_OEM_MINUS && Shift.Contains(ssShift)) {
      c = 31;
    } else if (Key == VK_SPACE) {
      c = u' ';
    }
    // A c still at 0 means that the combination types nothing, as with Ctrl+1.
    return c ? String(1, c) : String();
  }
  gunichar u = gdk_keyval_to_unicode(Keyval);
  // gdk_keyval_to_unicode returns 0 for a key without a character, such as an arrow, so the first
  // test drops those along with control characters.
  if (u < 0x20 || u == 0x7F) return {};
  return Utf16Of(u);
}

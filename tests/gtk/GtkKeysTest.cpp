// Key translation of the desktop backend: GDK key values to the
// virtual-key codes, shift states and characters the forms expect.
#include <gtest/gtest.h>

#include "backend/gtk/GtkKeys.h"
#include "core/Messages.h"

namespace {
// Levels holds what the key gives without and with Shift, as in {a, A}; it is left empty where the
// key value alone decides.
struct TKeyCase {
  const char* Name;
  guint Keyval;
  TKeyLevels Levels;
  Word Expected;
};

TEST(GtkKeys, VirtualKeyCodes) {
  // Where levels are given, they can outweigh the value typed. Cyrillic_es with the levels c and C
  // gives 'C', and a digit on either level makes a digit key: exclam with {1, exclam} and
  // ampersand with {ampersand, 1} both give '1'. GDK writes other Unicode characters as 0x1000000
  // plus the code point, so 0x1004E2D is U+4E2D, which has no virtual key and gives 0.
  const TKeyCase cases[] = {
      {"lower-case letter", GDK_KEY_a, {GDK_KEY_a, GDK_KEY_A}, 'A'},
      {"upper-case letter", GDK_KEY_Q, {GDK_KEY_q, GDK_KEY_Q}, 'Q'},
      {"Cyrillic letter on the C key", GDK_KEY_Cyrillic_es, {GDK_KEY_c, GDK_KEY_C}, 'C'},
      {"digit", GDK_KEY_7, {GDK_KEY_7, GDK_KEY_ampersand}, '7'},
      {"shifted digit key", GDK_KEY_exclam, {GDK_KEY_1, GDK_KEY_exclam}, '1'},
      {"digit key that shifts to its digit", GDK_KEY_ampersand, {GDK_KEY_ampersand, GDK_KEY_1}, '1'},
      {"punctuation", GDK_KEY_colon, {GDK_KEY_semicolon, GDK_KEY_colon}, 0xBA},
      {"Enter", GDK_KEY_Return, {}, VK_RETURN},
      {"keypad Enter", GDK_KEY_KP_Enter, {}, VK_RETURN},
      {"Backspace", GDK_KEY_BackSpace, {}, VK_BACK},
      {"Shift+Tab", GDK_KEY_ISO_Left_Tab, {}, VK_TAB},
      {"Escape", GDK_KEY_Escape, {}, VK_ESCAPE},
      {"Delete", GDK_KEY_Delete, {}, VK_DELETE},
      {"Insert", GDK_KEY_Insert, {}, VK_INSERT},
      {"Home", GDK_KEY_Home, {}, VK_HOME},
      {"keypad End without NumLock", GDK_KEY_KP_End, {GDK_KEY_KP_End, GDK_KEY_KP_1}, VK_END},
      {"Page Up", GDK_KEY_Page_Up, {}, VK_PRIOR},
      {"Page Down", GDK_KEY_Page_Down, {}, VK_NEXT},
      {"Left", GDK_KEY_Left, {}, VK_LEFT},
      {"Down", GDK_KEY_Down, {}, VK_DOWN},
      {"right Shift", GDK_KEY_Shift_R, {}, VK_SHIFT},
      {"left Ctrl", GDK_KEY_Control_L, {}, VK_CONTROL},
      {"Alt", GDK_KEY_Alt_L, {}, VK_MENU},
      {"left Windows key", GDK_KEY_Super_L, {}, VK_LWIN},
      {"right Windows key", GDK_KEY_Super_R, {}, VK_RWIN},
      {"F1", GDK_KEY_F1, {}, VK_F1},
      {"F24", GDK_KEY_F24, {}, VK_F24},
      {"keypad 5", GDK_KEY_KP_5, {GDK_KEY_KP_Begin, GDK_KEY_KP_5}, VK_NUMPAD0 + 5},
      {"space", GDK_KEY_space, {GDK_KEY_space, GDK_KEY_space}, VK_SPACE},
      {"key remapped to a CJK character", 0x1004E2D, {0x1004E2D, 0x1004E2D}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(VirtualKey(c.Keyval, c.Levels), c.Expected) << c.Name;
  }
}

// Key is written out by hand and not taken from VirtualKey, so a mistake there cannot hide or
// cause a failure here.
struct TCharCase {
  const char* Name;
  guint Keyval;
  Word Key;
  TShiftState Shift;
  String Expected;
};

TEST(GtkKeys, CharactersTyped) {
  // Ctrl with a letter or a bracket gives the control character, the low five bits of the code:
  // 'A' is 0x41 and gives 0x01, 'Z' is 0x5A and gives 0x1A, '[' is 0x5B and gives 0x1B. Shift
  // makes no difference to that. The last case, 0x101F600, is U+1F600, which takes two UTF-16
  // units, D83D and DE00, so one key press can yield a string of length two.
  const TCharCase cases[] = {
      {"letter", GDK_KEY_a, 'A', {}, u"a"},
      {"shifted letter", GDK_KEY_A, 'A', {ssShift}, u"A"},
      {"Ctrl+A", GDK_KEY_a, 'A', {ssCtrl}, u"\x01"},
      {"Ctrl+Shift+Z", GDK_KEY_Z, 'Z', {ssCtrl, ssShift}, u"\x1A"},
      {"Ctrl+[", GDK_KEY_bracketleft, 0xDB, {ssCtrl}, u"\x1B"},
      {"Ctrl+digit", GDK_KEY_1, '1', {ssCtrl}, u""},
      {"Enter", GDK_KEY_Return, VK_RETURN, {}, u"\r"},
      {"Ctrl+Enter", GDK_KEY_Return, VK_RETURN, {ssCtrl}, u"\n"},
      {"Backspace", GDK_KEY_BackSpace, VK_BACK, {}, u"\b"},
      {"Escape", GDK_KEY_Escape, VK_ESCAPE, {}, u"\x1B"},
      {"Tab", GDK_KEY_Tab, VK_TAB, {}, u"\t"},
      {"Delete types nothing", GDK_KEY_Delete, VK_DELETE, {}, u""},
      {"arrow types nothing", GDK_KEY_Left, VK_LEFT, {}, u""},
      {"Alt+letter types nothing", GDK_KEY_f, 'F', {ssAlt}, u""},
      {"keypad digit", GDK_KEY_KP_1, VK_NUMPAD0 + 1, {}, u"1"},
      {"accented letter", GDK_KEY_eacute, 'E', {}, u"é"},
      {"CJK character", 0x1004E2D, 0, {}, u"中"},
      {"character beyond the first plane", 0x101F600, 0, {}, u"\U0001F600"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyChars(c.Keyval, c.Key, c.Shift), c.Expected) << c.Name;
  }
}

// GDK reports the modifiers as they were just before the event, so a modifier key's own press has
// to be added and its own release taken away. Pressing Shift comes with 0 and must give ssShift;
// releasing it comes with GDK_SHIFT_MASK and must give nothing. Alt is MOD1 here, while AltGr
// arrives as MOD5 and must set no state, or the characters typed with it would count as Alt
// combinations.
TEST(GtkKeys, ShiftStates) {
  struct TCase {
    const char* Name;
    guint Modifiers;
    Word Key;
    bool Press;
    TShiftState Expected;
  } cases[] = {
      {"Shift's own press", 0, VK_SHIFT, true, {ssShift}},
      {"Shift's own release", GDK_SHIFT_MASK, VK_SHIFT, false, {}},
      {"Ctrl's own press with Shift held", GDK_SHIFT_MASK, VK_CONTROL, true, {ssShift, ssCtrl}},
      {"Alt's own release", GDK_MOD1_MASK, VK_MENU, false, {}},
      {"letter with Ctrl and Alt", GDK_CONTROL_MASK | GDK_MOD1_MASK, 'A', true, {ssCtrl, ssAlt}},
      {"buttons held", GDK_BUTTON1_MASK | GDK_BUTTON3_MASK, 'A', true, {ssLeft, ssRight}},
      {"AltGr is not Alt", GDK_MOD5_MASK, 'Q', true, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyShiftState(c.Modifiers, c.Key, c.Press), c.Expected) << c.Name;
  }
}
}  // namespace

/*
 * Decides which command a key or mouse button gives in the browsing window. A focused edit box has
 * first claim on a key, and what it keeps gives no command. Other keys are looked up in a table
 * from the top, where key, modifiers and condition must all fit. The answers depend only on the
 * arguments and constant tables; no state is kept between calls.
 */
#include "web/BrowserKeys.h"

namespace {
using C = TBrowserCommand;
using W = TBrowserKeyWhen;

// Function keys have consecutive codes, so F5 is F1 plus 4.
constexpr Word VK_F3 = VK_F1 + 2, VK_F5 = VK_F1 + 4, VK_F10 = VK_F1 + 9, VK_F11 = VK_F1 + 10;
constexpr Word VK_NUMPAD9 = VK_NUMPAD0 + 9, VK_DIVIDE = 0x6F;

const TShiftState kNone, kShift{ssShift}, kCtrl{ssCtrl}, kAlt{ssAlt}, kCtrlShift{ssCtrl, ssShift};
const TShiftState kModifiers{ssShift, ssCtrl, ssAlt};

// Ctrl++ is Ctrl+Shift+= where + shares the = key.
const TBrowserKey kKeys[] = {
    {VK_ESCAPE, kNone, C::CloseFind, W::FindOpen},
    {VK_ESCAPE, kNone, C::LeaveFullScreen, W::FullScreen},
    {VK_ESCAPE, kNone, C::Stop, W::Loading},
    {VK_LEFT, kAlt, C::Back, W::Always},
    {VK_RIGHT, kAlt, C::Forward, W::Always},
    {VK_F5, kNone, C::Reload, W::Always},
    {'R', kCtrl, C::Reload, W::Always},
    {VK_F5, kShift, C::ReloadBypassingCache, W::Always},
    {'R', kCtrlShift, C::ReloadBypassingCache, W::Always},
    {'F', kCtrl, C::Find, W::Always},
    {VK_F3, kNone, C::FindNext, W::Always},
    {VK_RETURN, kNone, C::FindNext, W::InFindStrip},
    {VK_F3, kShift, C::FindPrevious, W::Always},
    {VK_RETURN, kShift, C::FindPrevious, W::InFindStrip},
    {VK_OEM_PLUS, kCtrl, C::ZoomIn, W::Always},
    {VK_OEM_PLUS, kCtrlShift, C::ZoomIn, W::Always},
    {VK_ADD, kCtrl, C::ZoomIn, W::Always},
    {VK_OEM_MINUS, kCtrl, C::ZoomOut, W::Always},
    {VK_SUBTRACT, kCtrl, C::ZoomOut, W::Always},
    {'0', kCtrl, C::ZoomReset, W::Always},
    {VK_NUMPAD0, kCtrl, C::ZoomReset, W::Always},
    {'P', kCtrl, C::Print, W::Always},
    {VK_F11, kNone, C::FullScreen, W::Always},
};

bool Holds(TBrowserKeyWhen When, const TBrowserState& State) {
  switch (When) {
    case W::Always:
      return true;
    case W::FindOpen:
      return State.FindOpen;
    case W::FullScreen:
      return State.FullScreen;
    case W::Loading:
      return State.Loading;
    case W::InFindStrip:
      return State.Focus == TKeyFocus::FindStrip;
  }
  return false;
}

// Keys that type a character unless Ctrl is held: letters, digits, the
// keypad's digits and signs, punctuation. Code 0 is a character
// the keyboard has no code for, VK_PROCESSKEY one an input method composes.
bool Types(Word Key) {
  // The keypad range takes in VK_ADD and VK_SUBTRACT: in a box they type without Ctrl, and with
  // Ctrl they are left to zoom.
  return (Key >= 'A' && Key <= 'Z') || (Key >= '0' && Key <= '9') ||
         (Key >= VK_NUMPAD0 && Key <= VK_DIVIDE) || (Key >= 0xBA && Key <= 0xC0) ||
         (Key >= 0xDB && Key <= 0xDE) || Key == VK_PROCESSKEY || Key == 0;
}
}  // namespace

std::span<const TBrowserKey> BrowserKeys() { return kKeys; }

bool EditKeepsKey(Word Key, TShiftState Shift) {
  // Alt combinations come as system keys, which the box leaves, and type
  // nothing.
  if (Shift.Contains(ssAlt)) return false;
  const bool ctrl = Shift.Contains(ssCtrl);
  switch (Key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END:
    case VK_DELETE:
    case VK_BACK:
    case VK_APPS:
    // Ctrl+Space types a space too.
    case VK_SPACE:
      return true;
    case VK_TAB:
      return !ctrl;
    case VK_F10:
      return Shift.Contains(ssShift);
    // With Ctrl: select all, the clipboard, undo; without, they type.
    case 'A':
    case 'C':
    case 'X':
    case 'V':
    case 'Z':
      return true;
    default:
      // Plain F is typed into the box, while Ctrl+F is left over and reaches the table as Find.
      return !ctrl && Types(Key);
  }
}

// Enter is kept with any modifiers, even Alt, because it is tested before EditKeepsKey.
bool InputBoxKeepsKey(Word Key, TShiftState Shift) { return Key == VK_RETURN || EditKeepsKey(Key, Shift); }

TBrowserCommand BrowserKeyCommand(Word Key, TShiftState Shift, const TBrowserState& State) {
  if (State.Focus == TKeyFocus::InputBox && InputBoxKeepsKey(Key, Shift)) return C::None;
  // EditKeepsKey does not claim Enter, so in the find strip it goes on to the table and finds the
  // next match.
  if (State.Focus == TKeyFocus::FindStrip && EditKeepsKey(Key, Shift)) return C::None;
  // The table compares modifiers for equality, so held mouse buttons must be dropped first or no
  // entry would match. Equality also means that Ctrl+Shift+F does not count as Ctrl+F.
  const TShiftState modifiers = Shift * kModifiers;
  for (const TBrowserKey& k : kKeys) {
    if (k.Key == Key && k.Shift == modifiers && Holds(k.When, State)) return k.Command;
  }
  return C::None;
}

// Takes no state, since a side button gives its command wherever the focus is.
TBrowserCommand BrowserButtonCommand(unsigned Button) {
  switch (Button) {
    case 8:
      return C::Back;
    case 9:
      return C::Forward;
    default:
      return C::None;
  }
}

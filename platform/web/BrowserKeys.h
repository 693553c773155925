// The browsing window's keys and mouse buttons as one table: which command
// each gives, and which keys the focused input box keeps for itself. The
// box keeps the focus after a lookup, so the window runs the commands
// wherever the focus is and passes the keys nobody keeps on to the page.
#pragma once

#include <span>

#include "core/Classes.h"
#include "core/Messages.h"

enum class TBrowserCommand {
  None,
  Back,
  Forward,
  Reload,
  ReloadBypassingCache,
  Stop,
  Find,      // opens the find strip, or gives it the focus
  FindNext,  // opens the find strip when it is closed
  FindPrevious,
  CloseFind,
  ZoomIn,
  ZoomOut,
  ZoomReset,
  Print,
  FullScreen,  // in or out
  LeaveFullScreen,
};

// What must hold for a key to give its command.
enum class TBrowserKeyWhen { Always, FindOpen, FullScreen, Loading, InFindStrip };

struct TBrowserKey {
  Word Key;
  TShiftState Shift;  // exactly these of ssShift, ssCtrl and ssAlt
  TBrowserCommand Command;
  TBrowserKeyWhen When;
};

// The table, in the order keys are tried: the first entry that matches and
// holds gives the command. Escape closes the find strip, else leaves full
// screen, else stops a page that is loading.
std::span<const TBrowserKey> BrowserKeys();

enum class TKeyFocus { Page, InputBox, FindStrip };

struct TBrowserState {
  TKeyFocus Focus = TKeyFocus::Page;
  bool FindOpen = false;
  bool FullScreen = false;
  bool Loading = false;
};

// The command Key gives in State; None when the focused box keeps the key
// (see below) or no entry gives one. Mouse buttons held do not count.
TBrowserCommand BrowserKeyCommand(Word Key, TShiftState Shift, const TBrowserState& State);

// Whether an edit box (the input box or the find strip's) uses the key
// itself: moving the caret, deleting, the clipboard, undo, its menu, a
// character it types, Tab to the next control. Alt combinations it leaves.
bool EditKeepsKey(Word Key, TShiftState Shift);

// The covered input box keeps what an edit box keeps, and Enter for the
// lookup. The window passes a key neither a command nor the box takes on
// to the page.
bool InputBoxKeepsKey(Word Key, TShiftState Shift);

// The command of a mouse button by the desktop's number: 8 is the side
// button for back, 9 the one for forward.
TBrowserCommand BrowserButtonCommand(unsigned Button);

// The edit's clipboard, undo and selection commands, listed once: each
// with its Ctrl-key, its caption in the context menu and the rule for
// when the menu offers it, so that keys, menu and dispatch cannot part.
#pragma once

#include <vector>

#include "backend/Backend.h"
#include "core/System.h"

enum class TEditCommand { Undo, Cut, Copy, Paste, Delete, SelectAll };

// What the rules look at.
struct TEditCommandState {
  bool Editable = true;
  bool CanUndo = false;
  bool Selected = false;
  // A password is never copied.
  bool Copyable = false;
  bool ClipboardHasText = false;
  bool AllSelected = false;
};

struct TEditCommandInfo {
  TEditCommand Command;
  // The letter that runs it with Ctrl; 0 for none.
  Word Key;
  // The menu caption, with its access key, as the desktop words it.
  const char16_t* Caption;
  // The message that runs it; 0 for selecting all, which has none.
  Cardinal Message;
  // The menu draws a line above it.
  bool SeparatorBefore;
  bool (*Enabled)(const TEditCommandState& State);
};

// The table, in menu order.
const std::vector<TEditCommandInfo>& EditCommands();
// The command Ctrl+Key runs, or nullptr.
const TEditCommandInfo* EditCommandForKey(Word Key);

// One line of the context menu: a command, or a separator (nullptr).
struct TEditMenuEntry {
  const TEditCommandInfo* Info;
  bool Enabled;
};
std::vector<TEditMenuEntry> EditMenu(const TEditCommandState& State);
// Shows the menu in Window at Client, captions as the desktop words them,
// and waits: the command chosen, or nullptr for none or a greyed one.
const TEditCommandInfo* ChooseEditCommand(TNativeWindow& Window, TPoint Client,
                                          const TEditCommandState& State);

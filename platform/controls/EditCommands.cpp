/*
 * Keeps the edit commands in one table that the key lookup and the context menu both read.
 * EditMenu turns the table and a state into lines, and ChooseEditCommand shows them and maps the
 * chosen index back to a command. Callers get pointers into the table and run the command
 * themselves.
 */
#include "controls/EditCommands.h"

#include "core/Messages.h"

const std::vector<TEditCommandInfo>& EditCommands() {
  using S = TEditCommandState;
  // Built on the first call and constant from then on, so pointers to its entries stay valid.
  static const std::vector<TEditCommandInfo> commands = {
      {TEditCommand::Undo, 'Z', u"&Undo", WM_UNDO, false, [](const S& s) { return s.Editable && s.CanUndo; }},
      {TEditCommand::Cut, 'X', u"Cu&t", WM_CUT, true, [](const S& s) { return s.Editable && s.Copyable; }},
      {TEditCommand::Copy, 'C', u"&Copy", WM_COPY, false, [](const S& s) { return s.Copyable; }},
      {TEditCommand::Paste, 'V', u"&Paste", WM_PASTE, false,
       [](const S& s) { return s.Editable && s.ClipboardHasText; }},
      // Delete is a key of its own, with no Ctrl.
      {TEditCommand::Delete, 0, u"&Delete", WM_CLEAR, false,
       [](const S& s) { return s.Editable && s.Selected; }},
      {TEditCommand::SelectAll, 'A', u"Select &All", 0, true, [](const S& s) { return !s.AllSelected; }},
  };
  return commands;
}

const TEditCommandInfo* EditCommandForKey(Word Key) {
  // Delete has Key 0, so a zero key would otherwise find it.
  if (Key == 0) return nullptr;
  for (const TEditCommandInfo& info : EditCommands()) {
    if (info.Key == Key) return &info;
  }
  return nullptr;
}

std::vector<TEditMenuEntry> EditMenu(const TEditCommandState& State) {
  std::vector<TEditMenuEntry> menu;
  for (const TEditCommandInfo& info : EditCommands()) {
    if (info.SeparatorBefore) menu.push_back({nullptr, false});
    menu.push_back({&info, info.Enabled(State)});
  }
  return menu;
}

const TEditCommandInfo* ChooseEditCommand(TNativeWindow& Window, TPoint Client,
                                          const TEditCommandState& State) {
  const std::vector<TEditMenuEntry> entries = EditMenu(State);
  std::vector<TPopupMenuItem> items;
  for (const TEditMenuEntry& e : entries) {
    // Separators get an item too, so an index means the same in both lists: 0 is Undo, 1 the line,
    // 2 Cut.
    items.push_back({e.Info ? Backend().StandardCaption(e.Info->Caption) : String(), e.Enabled});
  }
  const Integer chosen = Window.PopupMenu(Client, items);
  if (chosen < 0 || chosen >= static_cast<Integer>(entries.size())) return nullptr;
  const TEditMenuEntry& entry = entries[chosen];
  return entry.Info && entry.Enabled ? entry.Info : nullptr;
}

// Modal dialogs the platform asks for.
#pragma once

#include <gtk/gtk.h>

#include <vector>

#include "backend/Backend.h"

// A modal message box over Owner (may be null) titled Caption, with the
// buttons and icon that Type names (MB_OK, MB_OKCANCEL, MB_YESNO;
// MB_ICONERROR, MB_ICONWARNING, MB_ICONINFORMATION). Returns the button
// pressed (IDOK, IDCANCEL, IDYES, IDNO); closing the box counts as
// Cancel, or as OK when OK is its only button.
Integer RunMessageBox(GtkWindow* Owner, const String& Text, const String& Caption, Cardinal Type);

// A context menu of Items at Client (Owner's client coordinates); waits
// for the choice and returns the chosen item's index, or -1. Captions mark
// their mnemonic with "&"; an empty caption is a separator.
Integer RunPopupMenu(GtkWindow* Owner, TPoint Client, const std::vector<TPopupMenuItem>& Items);

// Caption, a standard command such as "Cu&t" or "Select &All", as GTK's own
// menus label it in the user's language ("剪切(&T)" in Chinese), with "&"
// marking the access key; Caption itself where GTK has no such label.
String ToolkitCaption(const String& Caption);

// The desktop's GTK theme, put off until after the first frame. The program
// draws its own window, so the first frame needs none of the theme's style
// sheet, which GTK parses when the first widget is made (the largest part
// of its start-up); dialogs, menus and tooltips need it, and get it.
#pragma once

// Before GTK starts (one thread only): unless the user chose a theme with
// GTK_THEME, the first widgets get an empty style sheet.
void DeferDesktopTheme();

// Loads the desktop's theme if it was put off: after the first frame, and
// before anything the theme draws is made. Safe to call at any time.
void LoadDesktopTheme();

// Whether programs started from here must be told to forget the stand-in
// theme's name (GTK_THEME).
bool DesktopThemeDeferred();

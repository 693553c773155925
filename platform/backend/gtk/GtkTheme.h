// The desktop's GTK theme, put off until something it draws is wanted. The
// program draws its own window, so the window needs none of the theme's
// style sheet, which GTK parses when the first widget is made (the largest
// part of its start-up) and keeps (some 2.5 MiB); dialogs, menus, tooltips
// and the web view need it, and get it.
#pragma once

// Before GTK starts (one thread only): unless the user chose a theme with
// GTK_THEME, the first widgets get an empty style sheet.
void DeferDesktopTheme();

// Loads the desktop's theme if it was put off: before anything the theme
// draws is made. Safe to call at any time.
void LoadDesktopTheme();

// The same, when the loop is next idle: for what the theme draws only after
// a while (a tooltip), or after the idle work already queued.
void LoadDesktopThemeWhenIdle();

// Whether programs started from here must be told to forget the stand-in
// theme's name (GTK_THEME).
bool DesktopThemeDeferred();

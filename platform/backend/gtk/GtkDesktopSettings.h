// The desktop's settings that windows follow: how a text caret blinks
// (GtkSettings' gtk-cursor-blink, -time and -timeout) and how text is
// rendered (the screen's font options, which carry the desktop's
// antialiasing, hinting and subpixel order).
#pragma once

#include <gtk/gtk.h>

#include "backend/Backend.h"

// The blinking Settings ask for; the usual blinking without settings.
TCaretBlink CaretBlinkOf(GtkSettings* Settings);

// From now on text renders with Screen's font options; a null screen
// leaves the fixed ones.
void FollowScreenFontOptions(GdkScreen* Screen);

// The GtkSettings notifications that change the caret's blinking.
inline constexpr const char* CaretBlinkSignals[] = {"notify::gtk-cursor-blink", "notify::gtk-cursor-blink-time",
                                                    "notify::gtk-cursor-blink-timeout"};
// The GdkScreen notification that its font options changed.
inline constexpr const char* FontOptionsSignal = "notify::font-options";

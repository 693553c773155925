// What the program tells GTK before it starts, besides its arguments:
// GTK's command-line options, for the program's own option parser, and the
// names the desktop knows the program by. Needs no GTK headers.
#pragma once

typedef struct _GOptionGroup GOptionGroup;

// GTK's options (--display, --gtk-debug, ...) as a group for a GLib option
// parser, which takes ownership. Reading them opens no display;
// InstallGtkBackend then starts GTK with them.
GOptionGroup* GtkOptionGroup();

// Once the options are read and before InstallGtkBackend: ApplicationId
// becomes the program name (the Wayland app ID, and the name part of
// WM_CLASS on X11) and the class part of WM_CLASS (what a desktop file's
// StartupWMClass names); a display given with --display is handed on
// to the web processes, which find theirs in the environment; and the
// desktop's theme is put off until after the first frame (GtkTheme.h).
void PrepareGtkStart(const char* ApplicationId);

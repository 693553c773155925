// How the desktop backend runs web pages, as the program's settings say.
// Needs no GTK headers: the program's own code sets it.
#pragma once

#include <string>

struct TWebOptions {
  // In the web engine's sandbox; a page is not shown where it cannot start.
  bool Sandbox = true;
  // The settings file a message about the sandbox tells the user to edit.
  std::string SettingsFile;
};

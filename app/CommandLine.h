// The program's command line: --site=URL and --version of its own, GLib's
// --help, and the options of the toolkit's group (--display, ...).
#pragma once

#include <optional>
#include <string>

typedef struct _GOptionGroup GOptionGroup;

struct TCommandLine {
  // Set when the program is to end at once with this status, after
  // writing Output to stdout and Error (one line) to stderr.
  std::optional<int> ExitStatus;
  std::string Output;
  std::string Error;
  // The value of --site as given; the site rules check it.
  std::optional<std::string> Site;
};

// Reads the options from argc/argv and takes them out. Toolkit, when not
// null, is added to the parser, which then owns it. --help prints the
// usage and ends the process with status 0 (GLib does so). An unknown
// option, a missing value or a stray argument is status 2.
TCommandLine ParseCommandLine(int* argc, char*** argv, GOptionGroup* Toolkit);

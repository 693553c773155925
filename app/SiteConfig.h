// Which lookup site the program uses: the first of the --site option, the
// key Site in group [Lookup] of vantrope/vantrope.conf in the user's
// configuration directory and then in each system one, and the build's
// default. The same files say whether pages run in the web engine's
// sandbox: key Sandbox in group [Web], true unless a file sets it false.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/LookupSite.h"

// Where a site can be set, in the order they are asked.
struct TSiteSources {
  std::optional<std::string> Option;          // the value of --site, when given
  std::string UserConfigDir;                  // $XDG_CONFIG_HOME or its default
  std::vector<std::string> SystemConfigDirs;  // $XDG_CONFIG_DIRS or its default
  std::string BuildDefault = BuildDefaultSiteText();
};

// The desktop's configuration directories, as GLib reads them from the
// environment, and the option's value.
TSiteSources DesktopSiteSources(std::optional<std::string> Option);

enum class TSiteOrigin { Option, KeyFile, BuildDefault };

// The site to use, or a message naming the source and what is wrong with it.
struct TSiteChoice {
  TSiteOrigin Origin = TSiteOrigin::BuildDefault;
  std::optional<TLookupSite> Site;
  std::string Error;
};

// The first source that sets a site decides; a bad value there is an
// error, not a reason to ask the next. A key file that is missing or cannot
// be read does not count; one that is not a key file (or holds a NUL, which
// would cut a value short) is an error, as is a build default that is no
// site.
TSiteChoice ChooseLookupSite(const TSiteSources& Sources);

// Whether pages run in the web engine's sandbox, or a message naming the
// file and what is wrong with it. The first file that sets the key
// decides, as for the site; the option does not count here.
struct TSandboxChoice {
  bool Enabled = true;
  std::string Error;
};
TSandboxChoice ChooseWebSandbox(const TSiteSources& Sources);

// The key file under a configuration directory.
std::string SiteKeyFile(const std::string& ConfigDir);

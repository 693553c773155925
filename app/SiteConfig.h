// Which lookup site the program uses: the first of the --site option, the
// key Site in group [Lookup] of vantrope/vantrope.conf in the user's
// configuration directory and then in each system one, and the build's
// default.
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
// be read does not count; one that is not a key file is an error.
TSiteChoice ChooseLookupSite(const TSiteSources& Sources);

// The key file under a configuration directory.
std::string SiteKeyFile(const std::string& ConfigDir);

// The cache folder the program's processes are told of. The web engine
// lets the page's process in its sandbox use the whole of the desktop's
// cache folder ($XDG_CACHE_HOME), other programs' caches and thumbnails of
// the user's pictures among them; told of a folder of our own inside it,
// the engine shares only that.
#pragma once

#include <gio/gio.h>

#include <string>

// Before GTK starts (one thread, so changing the environment is safe):
// $XDG_CACHE_HOME becomes UserCacheHome()/ApplicationId.
void NarrowCacheHome(const char* ApplicationId);

// The desktop's cache folder, as it was before NarrowCacheHome.
std::string UserCacheHome();

// Programs the desktop starts for us get the user's cache folder back.
void RestoreCacheHome(GAppLaunchContext* Context);

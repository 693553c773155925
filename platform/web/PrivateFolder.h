// A folder only its owner may enter, for the web engine's kept data: the
// cookies, storage and stored responses of the user's logins.
#pragma once

#include <string>

// Makes Path and its missing parents (0700), and takes group and other
// access off Path and everything already in it. On file systems that have
// them, a default access list on Path makes what is created in it later
// 0600 (folders 0700) whatever the creating process's umask: the engine's
// processes keep the desktop's umask, which the user's downloads and the
// programs the desktop starts for us must keep too. Returns what went
// wrong (strerror's text), or nothing.
std::string MakePrivateFolder(const std::string& Path);

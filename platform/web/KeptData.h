// The web engine's kept data as the program finds it at start. The engine
// meets a damaged cookie store or a full disk only with warnings of its
// own on every write, and a damaged store then keeps no login at all; the
// program looks first, says so once, and loses nothing the user had.
#pragma once

#include <string>

// The least room a disk needs for the engine's data to be kept as it comes.
inline constexpr unsigned long long kKeptDataRoom = 1024 * 1024;

// When the SQLite store at Path is damaged (not empty, and not starting as
// an SQLite database does), renames it and its journal files to
// Path.damaged (or .damaged-2, -3, ... when that is taken), so that the
// engine starts a new one and the old one stays for the user. The name it
// was kept under, or nothing when the store is sound, empty or missing.
// Problem gets strerror's text when the store or one of its journals could
// not be set aside: then the store must not be opened.
std::string SetAsideDamagedStore(const std::string& Path, std::string& Problem);

// Whether the disk that holds Folder has less than Room bytes left for
// the user. Nothing is known when it cannot be asked: false.
bool NearlyFull(const std::string& Folder, unsigned long long Room = kKeptDataRoom);

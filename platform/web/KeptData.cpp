#include "web/KeptData.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>

namespace {
// The first bytes of every SQLite database file.
constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};
// What SQLite may leave beside a store; they belong to the store they were
// written for, and would be read into a new one.
constexpr const char* kJournals[] = {"-journal", "-wal", "-shm"};

// Anything by that name, a link to nowhere too, takes the name.
bool Exists(const std::string& Path) {
  struct stat st;
  return lstat(Path.c_str(), &st) == 0;
}

// Whether the file at Path has something in it that is no SQLite database.
bool Damaged(const std::string& Path) {
  std::ifstream file(Path, std::ios::binary);
  if (!file) return false;
  std::string start(kSqliteMagic.size(), '\0');
  file.read(start.data(), static_cast<std::streamsize>(start.size()));
  const auto got = static_cast<std::size_t>(file.gcount());
  // An empty file is an empty database to SQLite; a shorter start is none.
  return got != 0 && (got < kSqliteMagic.size() || start != kSqliteMagic);
}

std::string FreeName(const std::string& Path) {
  std::string name = Path + ".damaged";
  for (int n = 2; Exists(name) || Exists(name + "-journal"); ++n) name = Path + ".damaged-" + std::to_string(n);
  return name;
}
}  // namespace

std::string SetAsideDamagedStore(const std::string& Path, std::string& Problem) {
  Problem.clear();
  if (!Damaged(Path)) return {};
  const std::string kept = FreeName(Path);
  if (std::rename(Path.c_str(), kept.c_str()) != 0) {
    Problem = std::strerror(errno);
    return {};
  }
  // A journal left without its store is harmless; one left for the new
  // store would be played into it.
  for (const char* journal : kJournals) {
    const std::string from = Path + journal;
    if (Exists(from) && std::rename(from.c_str(), (kept + journal).c_str()) != 0 && Problem.empty())
      Problem = std::strerror(errno);
  }
  return kept;
}

bool NearlyFull(const std::string& Folder, unsigned long long Room) {
  struct statvfs disk;
  if (statvfs(Folder.c_str(), &disk) != 0) return false;
  return static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize < Room;
}

#include "web/PrivateFolder.h"

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {
// The kernel's form of an access list (linux/posix_acl_xattr.h): a
// version, then tag, permissions and id per entry, little-endian.
constexpr std::uint32_t kAclVersion = 2;
constexpr std::uint16_t kAclUserObj = 0x01, kAclGroupObj = 0x04, kAclOther = 0x20;
constexpr std::uint32_t kAclNoId = 0xFFFFFFFF;

void PutLe(std::string& Out, std::uint64_t Value, int Bytes) {
  for (int i = 0; i < Bytes; ++i) Out += static_cast<char>((Value >> (8 * i)) & 0xFF);
}

// Owner everything, group and others nothing.
std::string OwnerOnlyAcl() {
  std::string acl;
  PutLe(acl, kAclVersion, 4);
  for (auto [tag, perm] : {std::pair{kAclUserObj, 7}, {kAclGroupObj, 0}, {kAclOther, 0}}) {
    PutLe(acl, tag, 2);
    PutLe(acl, perm, 2);
    PutLe(acl, kAclNoId, 4);
  }
  return acl;
}

// Not every file system keeps access lists; the folders' own modes still
// keep others out.
std::string SetOwnerOnlyDefault(const fs::path& Folder) {
  static const std::string acl = OwnerOnlyAcl();
  if (setxattr(Folder.c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0 && errno != ENOTSUP)
    return std::strerror(errno);
  return {};
}

std::string Tighten(const fs::path& Path) {
  struct stat st;
  if (lstat(Path.c_str(), &st) != 0) return std::strerror(errno);
  // Links are left alone: their own mode means nothing, and the engine
  // keeps none that lead out.
  if (S_ISLNK(st.st_mode)) return {};
  if ((st.st_mode & 077) != 0 && chmod(Path.c_str(), st.st_mode & 07700) != 0) return std::strerror(errno);
  return S_ISDIR(st.st_mode) ? SetOwnerOnlyDefault(Path) : std::string();
}

// Like mkdir -p, each folder it makes 0700 (as the desktop's own base
// folders are meant to be), whatever the umask.
std::string MakeFolders(const fs::path& Path) {
  std::vector<fs::path> missing;
  std::error_code unknown;  // taken as there: making it then says why not
  for (fs::path p = Path; !p.empty() && !fs::exists(p, unknown) && !unknown; p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    if ((mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) || chmod(it->c_str(), 0700) != 0)
      return std::strerror(errno);
  }
  return {};
}

// Whether Folder has our access list already: then it was tightened at an
// earlier start, and a large cache need not be walked again.
bool HasOwnerOnlyDefault(const fs::path& Folder) {
  const std::string acl = OwnerOnlyAcl();
  std::string got(acl.size() + 1, '\0');
  const ssize_t size = getxattr(Folder.c_str(), "system.posix_acl_default", got.data(), got.size());
  return size == static_cast<ssize_t>(acl.size()) && got.compare(0, acl.size(), acl) == 0;
}
}  // namespace

std::string MakePrivateFolder(const std::string& Path) {
  if (std::string problem = MakeFolders(Path); !problem.empty()) return problem;
  if (chmod(Path.c_str(), 0700) != 0) return std::strerror(errno);
  if (HasOwnerOnlyDefault(Path)) return {};
  if (std::string problem = SetOwnerOnlyDefault(Path); !problem.empty()) return problem;
  std::error_code error;
  for (fs::recursive_directory_iterator it(Path, error), end; !error && it != end; it.increment(error)) {
    if (std::string problem = Tighten(it->path()); !problem.empty()) return problem;
  }
  return error ? error.message() : std::string();
}

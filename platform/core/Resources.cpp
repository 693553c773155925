/*
 * Looks up named byte blobs, first among the registered spans and then among the files of one
 * directory. Both live in a single store, which also owns the bytes read from files, while
 * registered data stays with its owner. Lookups hand out spans into that memory and never copies.
 */
#include "core/Resources.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace {
struct TResourceStore {
  std::map<String, std::span<const std::uint8_t>> Registered;
  std::filesystem::path Directory;
  std::map<String, std::vector<std::uint8_t>> FileCache;
};

// Built on first use, so generated registration code may run before main.
TResourceStore& Store() {
  static TResourceStore store;
  return store;
}

// Only a plain file name may reach the directory: no separators, nothing
// that climbs out of it.
bool IsPlainFileName(const String& Name) {
  if (Name.empty() || Name == u"." || Name == u"..") return false;
  // A NUL is refused as well, because file calls that take C strings would end the name there.
  return Name.find_first_of(u"/\\", 0) == String::npos && Name.find(u'\0') == String::npos;
}

std::optional<std::vector<std::uint8_t>> ReadFile(const std::filesystem::path& Path) {
  std::error_code ec;
  // With the error code passed in, a path that cannot be examined counts as missing and does not
  // throw.
  if (!std::filesystem::is_regular_file(Path, ec)) return std::nullopt;
  std::ifstream in(Path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}
}  // namespace

void RegisterResource(const String& Name, const std::uint8_t* Data, size_t Size) {
  Store().Registered[Name] = std::span<const std::uint8_t>(Data, Size);
}

void SetResourceDirectory(const std::string& Dir) {
  TResourceStore& store = Store();
  store.Directory = Dir;
  store.FileCache.clear();
}

std::optional<std::span<const std::uint8_t>> FindResource(const String& Name) {
  TResourceStore& store = Store();
  if (auto it = store.Registered.find(Name); it != store.Registered.end()) return it->second;
  if (store.Directory.empty() || !IsPlainFileName(Name)) return std::nullopt;
  auto cached = store.FileCache.find(Name);
  if (cached == store.FileCache.end()) {
    auto bytes = ReadFile(store.Directory / ToUtf8(Name));
    // A miss is not remembered, so a file added later is found by the next lookup.
    if (!bytes) return std::nullopt;
    // Inserting into a std::map does not move its other entries, so spans handed out earlier stay
    // valid as the cache grows.
    cached = store.FileCache.emplace(Name, std::move(*bytes)).first;
  }
  return std::span<const std::uint8_t>(cached->second);
}

std::span<const std::uint8_t> GetResource(const String& Name) {
  if (auto found = FindResource(Name)) return *found;
  throw Exception(u"Resource '" + Name + u"' not found");
}

String ScaledResourceName(const String& Name, Integer Scale) {
  if (Scale == 1) return Name;
  const String suffix = u"@" + IntToStr(Scale) + u"x";
  const size_t dot = Name.rfind(u'.');
  // A leading dot does not start an extension: ".skin" at scale 2 becomes ".skin@2x".
  if (dot == String::npos || dot == 0) return Name + suffix;
  return Name.substr(0, dot) + suffix + Name.substr(dot);
}

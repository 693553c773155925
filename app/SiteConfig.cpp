#include "app/SiteConfig.h"

#include <glib.h>

#include <cstring>
#include <memory>

#include "core/Translate.h"

namespace {
constexpr const char* kGroup = "Lookup";
constexpr const char* kKey = "Site";
constexpr const char* kWebGroup = "Web";
constexpr const char* kSandboxKey = "Sandbox";

struct TKeyFileUnref {
  void operator()(GKeyFile* f) const { g_key_file_unref(f); }
};
struct TErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
using TErrorPtr = std::unique_ptr<GError, TErrorFree>;
using TKeyFilePtr = std::unique_ptr<GKeyFile, TKeyFileUnref>;

// GLib's message, to go inside a sentence of ours: without its full stop,
// which in a Chinese message is "。".
std::string Reason(const TErrorPtr& Error) {
  std::string text = Error->message;
  for (std::string_view stop : {".", "。"}) {
    if (text.ends_with(stop)) text.resize(text.size() - stop.size());
  }
  return text;
}

TSiteChoice Refused(TSiteOrigin Origin, std::string Error) {
  return {Origin, std::nullopt, std::move(Error)};
}

TSiteChoice Checked(TSiteOrigin Origin, const std::string& Value, const std::string& GivenWhere) {
  TSiteParse parse = ParseLookupSite(Value);
  if (!parse.Site) {
    // TRANSLATORS: %1$s is the quoted site, %2$s where it was given ("with
    // --site" or "in FILE (key Site in group [Lookup])"), %3$s what is
    // wrong with it ("has no host").
    return Refused(Origin, TranslateFormat("The site %1$s given %2$s %3$s.",
                                           {QuoteForMessage(Value), GivenWhere, parse.Problem}));
  }
  return {Origin, std::move(parse.Site), {}};
}

std::string InKeyFile(const std::string& Path, const char* Group = kGroup, const char* Key = kKey) {
  return TranslateFormat("in %1$s (key %2$s in group [%3$s])", {Path, Key, Group});
}

// The key file at Path; none, with Error empty, when it is missing or
// cannot be read, and none with Error set when it is no key file.
TKeyFilePtr LoadKeyFile(const std::string& Path, std::string& Error) {
  GError* raw = nullptr;
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(Path.c_str(), &contents, &length, &raw)) {
    // Missing, a folder, not readable: as if there were none.
    g_clear_error(&raw);
    return nullptr;
  }
  std::unique_ptr<gchar, decltype(&g_free)> text(contents, g_free);
  if (std::memchr(text.get(), '\0', length)) {
    // GLib would read the value up to the NUL and quietly drop the rest.
    Error = TranslateFormat("The file %1$s contains a NUL character; a key file is text.", {Path});
    return nullptr;
  }
  TKeyFilePtr file(g_key_file_new());
  if (!g_key_file_load_from_data(file.get(), text.get(), length, G_KEY_FILE_NONE, &raw)) {
    TErrorPtr error(raw);
    Error = TranslateFormat("The file %1$s cannot be read as a key file: %2$s.", {Path, Reason(error)});
    return nullptr;
  }
  return file;
}

// The choice a key file makes, or nothing when it sets no site.
std::optional<TSiteChoice> FromKeyFile(const std::string& Path) {
  std::string problem;
  TKeyFilePtr file = LoadKeyFile(Path, problem);
  if (!problem.empty()) return Refused(TSiteOrigin::KeyFile, std::move(problem));
  if (!file || !g_key_file_has_key(file.get(), kGroup, kKey, nullptr)) return std::nullopt;
  GError* raw = nullptr;
  gchar* value = g_key_file_get_string(file.get(), kGroup, kKey, &raw);
  if (!value) {
    TErrorPtr error(raw);
    return Refused(TSiteOrigin::KeyFile,
                   TranslateFormat("The site given %1$s cannot be read: %2$s.", {InKeyFile(Path), Reason(error)}));
  }
  const std::string site(value);
  g_free(value);
  return Checked(TSiteOrigin::KeyFile, site, InKeyFile(Path));
}

// The sandbox choice a key file makes, or nothing when it makes none.
std::optional<TSandboxChoice> SandboxFromKeyFile(const std::string& Path) {
  std::string problem;
  TKeyFilePtr file = LoadKeyFile(Path, problem);
  if (!problem.empty()) return TSandboxChoice{true, std::move(problem)};
  if (!file || !g_key_file_has_key(file.get(), kWebGroup, kSandboxKey, nullptr)) return std::nullopt;
  gchar* raw = g_key_file_get_value(file.get(), kWebGroup, kSandboxKey, nullptr);
  const std::string value(raw ? raw : "");
  g_free(raw);
  if (value == "true" || value == "false") return TSandboxChoice{value == "true", {}};
  // TRANSLATORS: %1$s is the quoted value, %2$s where it was given ("in
  // FILE (key Sandbox in group [Web])").
  return TSandboxChoice{true, TranslateFormat("The value %1$s given %2$s is neither true nor false.",
                                              {QuoteForMessage(value), InKeyFile(Path, kWebGroup, kSandboxKey)})};
}
}  // namespace

std::string SiteKeyFile(const std::string& ConfigDir) { return ConfigDir + "/vantrope/vantrope.conf"; }

TSiteSources DesktopSiteSources(std::optional<std::string> Option) {
  TSiteSources sources{std::move(Option), g_get_user_config_dir(), {}};
  for (const gchar* const* dir = g_get_system_config_dirs(); *dir; ++dir)
    sources.SystemConfigDirs.emplace_back(*dir);
  return sources;
}

TSiteChoice ChooseLookupSite(const TSiteSources& Sources) {
  if (Sources.Option) return Checked(TSiteOrigin::Option, *Sources.Option, Translate("with --site"));
  if (auto choice = FromKeyFile(SiteKeyFile(Sources.UserConfigDir))) return *choice;
  for (const std::string& dir : Sources.SystemConfigDirs) {
    if (auto choice = FromKeyFile(SiteKeyFile(dir))) return *choice;
  }
  return Checked(TSiteOrigin::BuildDefault, Sources.BuildDefault, Translate("as this build's default (LOOKUP_HOST)"));
}

TSandboxChoice ChooseWebSandbox(const TSiteSources& Sources) {
  if (auto choice = SandboxFromKeyFile(SiteKeyFile(Sources.UserConfigDir))) return *choice;
  for (const std::string& dir : Sources.SystemConfigDirs) {
    if (auto choice = SandboxFromKeyFile(SiteKeyFile(dir))) return *choice;
  }
  return {};
}

#include "app/SiteConfig.h"

#include <glib.h>

#include <memory>

#include "core/Translate.h"

namespace {
constexpr const char* kGroup = "Lookup";
constexpr const char* kKey = "Site";

struct TKeyFileUnref {
  void operator()(GKeyFile* f) const { g_key_file_unref(f); }
};
struct TErrorFree {
  void operator()(GError* e) const { g_error_free(e); }
};
using TErrorPtr = std::unique_ptr<GError, TErrorFree>;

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

std::string InKeyFile(const std::string& Path) {
  return TranslateFormat("in %1$s (key %2$s in group [%3$s])", {Path, kKey, kGroup});
}

// The choice a key file makes, or nothing when it sets no site.
std::optional<TSiteChoice> FromKeyFile(const std::string& Path) {
  GError* raw = nullptr;
  gchar* contents = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(Path.c_str(), &contents, &length, &raw)) {
    // Missing, a folder, not readable: as if there were none.
    g_clear_error(&raw);
    return std::nullopt;
  }
  std::unique_ptr<gchar, decltype(&g_free)> text(contents, g_free);
  std::unique_ptr<GKeyFile, TKeyFileUnref> file(g_key_file_new());
  if (!g_key_file_load_from_data(file.get(), text.get(), length, G_KEY_FILE_NONE, &raw)) {
    TErrorPtr error(raw);
    return Refused(TSiteOrigin::KeyFile,
                   TranslateFormat("The file %1$s cannot be read as a key file: %2$s.", {Path, Reason(error)}));
  }
  if (!g_key_file_has_key(file.get(), kGroup, kKey, nullptr)) return std::nullopt;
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
  return {TSiteOrigin::BuildDefault, BuildDefaultSite(), {}};
}

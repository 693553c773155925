/*
 * Runs GLib's option parser over argc and argv and turns the outcome into a TCommandLine: either
 * an exit status with the text to write, or the site given, if there was one. Parser errors and
 * stray arguments both end in Refuse, with status 2.
 */
#include "app/CommandLine.h"

#include <glib.h>

#include <memory>

#include "BuildInfo.h"
#include "app/LookupSite.h"
#include "core/Translate.h"

namespace {
struct TContextFree {
  void operator()(GOptionContext* c) const { g_option_context_free(c); }
};

// Shows the default site in its normal form, or its raw text when it does not parse, so that the
// help works either way.
std::string Description() {
  return TranslateFormat(
      "The lookup site is the first of:\n"
      "  --site=URL\n"
      "  the key Site in group [Lookup] of vantrope/vantrope.conf in the user's\n"
      "    configuration directory ($XDG_CONFIG_HOME, by default ~/.config)\n"
      "  the same file in each system configuration directory\n"
      "    ($XDG_CONFIG_DIRS, by default /etc/xdg)\n"
      "  %1$s, the default of this build\n"
      "A site is http://host[:port] or https://host[:port].\n"
      "Pages run in the web engine's sandbox. Where it cannot start, Sandbox=false\n"
      "in group [Web] of the same files shows them without it.\n",
      {BuildDefaultSite().Site ? BuildDefaultSite().Site->Url() : BuildDefaultSiteText()});
}

TCommandLine Refuse(std::string Line) {
  return {2, {}, TranslateFormat("%1$s (see vantrope --help)", {Line}), std::nullopt};
}
}  // namespace

TCommandLine ParseCommandLine(int* argc, char*** argv, GOptionGroup* Toolkit) {
  gchar* site = nullptr;
  gboolean version = FALSE;
  // The entries hold the addresses of site and version, which the parser writes through. The empty
  // entry ends the list.
  const GOptionEntry entries[] = {
      {"site", 0, 0, G_OPTION_ARG_STRING, &site,
       Translate("Look names up at URL, http://host[:port] or https://host[:port]"), "URL"},
      {"version", 0, 0, G_OPTION_ARG_NONE, &version, Translate("Print the version and exit"), nullptr},
      {},
  };
  std::unique_ptr<GOptionContext, TContextFree> context(g_option_context_new(nullptr));
  g_option_context_set_summary(context.get(), Translate("Looks up a marketplace messaging account by name."));
  const std::string description = Description();
  g_option_context_set_description(context.get(), description.c_str());
  g_option_context_add_main_entries(context.get(), entries, nullptr);
  if (Toolkit) g_option_context_add_group(context.get(), Toolkit);

  GError* error = nullptr;
  const bool parsed = g_option_context_parse(context.get(), argc, argv, &error);
  // GLib allocated the string; taking it over before the first return frees it on every way out.
  std::unique_ptr<gchar, decltype(&g_free)> siteOwner(site, g_free);
  if (!parsed) {
    std::string message = error->message;
    g_error_free(error);
    return Refuse(message);
  }
  // The parser has removed the options it knew, so only the program's name, at index 0, should
  // remain.
  if (*argc > 1) {
    return Refuse(
        TranslateFormat("unexpected argument %1$s; the program takes options only", {QuoteForMessage((*argv)[1])}));
  }
  if (version) return {0, std::string("vantrope ") + kProgramVersion + "\n", {}, std::nullopt};
  TCommandLine line;
  // Null means the option was not given. An empty value, as in --site=, is still passed on, for
  // the site rules to refuse.
  if (site) line.Site = site;
  return line;
}

/*
 * Sets up gettext for the program's text domain, finds the catalogue folder and fills numbered
 * placeholders in translated templates. StartTranslations has to run before Translate can find
 * catalogues in the given folder.
 */
#include "core/Translate.h"

#include <libintl.h>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

void StartTranslations(const std::string& CatalogueDir) {
  // Has to come first, since LC_ALL also sets the numeric category that the next call puts back.
  std::setlocale(LC_ALL, "");
  // Reading and writing numbers does not depend on the user's locale.
  std::setlocale(LC_NUMERIC, "C");
  bindtextdomain(kTextDomain, CatalogueDir.c_str());
  bind_textdomain_codeset(kTextDomain, "UTF-8");
}

std::string ProgramCatalogueDir(std::string_view InstalledRelative) {
  std::error_code error;
  const fs::path exe = fs::read_symlink("/proc/self/exe", error);
  const fs::path folder = error ? fs::path(".") : exe.parent_path();
  const fs::path installed = (folder / InstalledRelative).lexically_normal();
  // The local folder is used only when it exists and the installed one does not; with neither, the
  // installed path is returned.
  if (fs::is_directory(installed, error) || !fs::is_directory(folder / "locale", error)) return installed;
  return folder / "locale";
}

const char* Translate(const char* Msgid) { return dgettext(kTextDomain, Msgid); }

std::string TranslateFormat(const char* Template, std::initializer_list<std::string_view> Args) {
  // Numbered placeholders let a translation reorder the arguments: "%2$s: %1$s" with "a" and "b"
  // gives "b: a".
  const std::string_view text = Translate(Template);
  const std::vector<std::string_view> args(Args);
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const size_t percent = text.find('%', i);
    out += text.substr(i, percent - i);
    if (percent == std::string_view::npos) break;
    if (text.substr(percent, 2) == "%%") {
      out += '%';
      i = percent + 2;
      continue;
    }
    size_t digits = percent + 1;
    size_t number = 0;
    // Stopping once number exceeds the argument count keeps a long run of digits from overflowing
    // it.
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9' && number <= args.size()) {
      number = number * 10 + static_cast<size_t>(text[digits] - '0');
      ++digits;
    }
    if (number >= 1 && number <= args.size() && text.substr(digits, 2) == "$s") {
      out += args[number - 1];
      i = digits + 2;
    } else {
      // Anything that is not a valid placeholder stays as written: with one argument, "%3$s" is
      // copied unchanged.
      out += '%';
      i = percent + 1;
    }
  }
  return out;
}

void WriteStderrLine(const std::string& Line) { std::fprintf(stderr, "vantrope: %s\n", Line.c_str()); }

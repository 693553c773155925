// The program's own messages in the user's language. Messages are written
// in English in the source and looked up in the gettext catalogue of the
// text domain "vantrope"; one the catalogue lacks stays in English.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

inline constexpr const char* kTextDomain = "vantrope";

// Takes the user's locale from the environment (numbers keep the C form)
// and reads the program's catalogues from CatalogueDir, as UTF-8.
void StartTranslations(const std::string& CatalogueDir);

// The running program's catalogue folder: InstalledRelative from the
// executable's folder once installed, so that a moved install finds its
// own; in a build tree, where that folder is missing, "locale" beside the
// executable.
std::string ProgramCatalogueDir(std::string_view InstalledRelative);

// Msgid in the user's language, as UTF-8; it lives as long as the program.
const char* Translate(const char* Msgid);

// Template in the user's language with each "%N$s" replaced by Args[N-1]
// and "%%" by "%". Anything else after a "%" is kept as it is, so that a
// faulty translation shows up as text rather than reading past the Args.
std::string TranslateFormat(const char* Template, std::initializer_list<std::string_view> Args);

// Line, a message in the user's language, on stderr as the program's own:
// "vantrope: " before it and a newline after it.
void WriteStderrLine(const std::string& Line);

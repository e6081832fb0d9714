// Messages through glibc's gettext: the catalog of the program's own domain, found beside the
// program.
#include <langinfo.h>
#include <libintl.h>
#include <locale.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "messages/messages.h"

namespace railconv {
namespace {

// <the program's folder>/../share/locale: where an install under any prefix puts the
// catalogs, and where the build tree puts them too (its programs are in build/app/, the
// catalogs in build/share/locale/), so that a program run from the build finds the catalogs
// built with it and never an older installed one.
std::string catalogFolder() {
  std::array<char, 4096> link{};
  ssize_t length = ::readlink("/proc/self/exe", link.data(), link.size() - 1);
  if (length <= 0) return "/usr/share/locale";
  std::filesystem::path program(std::string(link.data(), static_cast<size_t>(length)));
  return (program.parent_path().parent_path() / "share" / "locale").string();
}

// The character set named in a locale's name ("ja_JP.UTF-8": "UTF-8"), or "".
std::string codesetInName(const char* name) {
  std::string_view text = name;
  text = text.substr(0, text.find('@'));
  size_t dot = text.find('.');
  return dot == std::string_view::npos ? std::string() : std::string(text.substr(dot + 1));
}

// The character set that the environment's locale writes, for the translations as gettext
// hands them over; UTF-8 when the environment's character types are plain ASCII or unknown.
// The locale's name tells it most often, without loading the locale's character tables.
std::string consoleCodeset() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    std::string named = codesetInName(value);
    if (!named.empty()) return named;
    break;
  }
  locale_t environment = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (environment == static_cast<locale_t>(0)) return "UTF-8";
  std::string codeset = ::nl_langinfo_l(CODESET, environment);
  ::freelocale(environment);
  if (codeset.empty() || codeset == "ANSI_X3.4-1968") return "UTF-8";
  return codeset;
}

}  // namespace

// The catalog's domain is the program's name (railconv.mo, railconv-export.mo: each package
// holds its own copy of the one catalog), made gettext's default domain; before this call
// the default domain has no catalog, and every message is English.
// The system's own messages (strerror, in the hints and error lines) come in the same
// character set: the program's character types stay "C", which would make them "?".
void useUserLanguage(const char* program) {
  ::setlocale(LC_MESSAGES, "");
  const std::string codeset = consoleCodeset();
  ::bindtextdomain(program, catalogFolder().c_str());
  ::bind_textdomain_codeset(program, codeset.c_str());
  ::bind_textdomain_codeset("libc", codeset.c_str());
  ::textdomain(program);
}

// The locale that useUserLanguage set for the messages; "C" before it or where the locale asked
// for is not installed, as gettext then speaks English.
Language messagesLanguage() {
  const char* name = ::setlocale(LC_MESSAGES, nullptr);
  return name != nullptr && std::string_view(name).starts_with("ja") ? Language::japanese
                                                                     : Language::english;
}

std::string tr(const char* english) {
  return ::gettext(english);
}

std::string trCount(const char* englishOne, const char* englishMany, uint64_t count) {
  return ::ngettext(englishOne, englishMany, static_cast<unsigned long>(count));
}

}  // namespace railconv

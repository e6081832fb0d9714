#include "app/railconv/host_locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdlib>

namespace railconv {
namespace {

// "UTF-8", "utf8", "Utf_8" all name the same set: case and separators do not count.
bool namesUtf8(std::string_view codeset) {
  std::string letters;
  for (char c : codeset) {
    if (c == '-' || c == '_') continue;
    letters += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return letters == "utf8";
}

// The character set of an installed locale, or "" when it is not installed. A locale
// object of its own, so that the program's locale is not touched.
std::string installedCodeset(const std::string& localeName) {
  locale_t locale = newlocale(LC_CTYPE_MASK, localeName.c_str(), static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) return "";
  std::string codeset = nl_langinfo_l(CODESET, locale);
  freelocale(locale);
  return codeset;
}

}  // namespace

std::string environmentLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
}

bool localeNameSaysUtf8(std::string_view localeName) {
  size_t modifier = localeName.find('@');
  std::string_view name = localeName.substr(0, modifier);
  size_t dot = name.find('.');
  return namesUtf8(dot == std::string_view::npos ? name : name.substr(dot + 1));
}

bool localeUsesUtf8(const std::string& localeName) {
  if (localeName.empty()) return false;  // the C locale
  return localeNameSaysUtf8(localeName) || namesUtf8(installedCodeset(localeName));
}

}  // namespace railconv

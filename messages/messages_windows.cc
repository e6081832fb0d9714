// Messages on Windows: the Japanese catalog compiled in as a table (messages_in_language.cc),
// chosen by the locale variables when set, else by the user's interface language.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "messages/messages.h"

namespace railconv {
namespace {

// LC_ALL, LC_MESSAGES or LANG, the first set, as on POSIX (Wine and MSYS set LANG); without
// them, the language of Windows' own menus and dialogs for this user.
bool userReadsJapanese() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return std::string_view(value).substr(0, 2) == "ja";
  }
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE;
}

// The console sinks take Shift-JIS (code page 932): the catalog's UTF-8 is turned into it.
std::string codePage932Of(std::string_view utf8) {
  int wideLength =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  if (wideLength <= 0) return std::string(utf8);
  std::wstring wide(static_cast<size_t>(wideLength), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(),
                      wideLength);
  int length = WideCharToMultiByte(932, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return std::string(utf8);
  std::string text(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(932, 0, wide.data(), wideLength, text.data(), length, nullptr, nullptr);
  return text;
}

}  // namespace

// The language is looked at with each message: there is nothing to set up.
void useUserLanguage(const char*) {}

Language messagesLanguage() {
  return userReadsJapanese() ? Language::japanese : Language::english;
}

std::string tr(const char* english) {
  if (!userReadsJapanese()) return english;
  return codePage932Of(trIn(Language::japanese, english));
}

std::string trCount(const char* englishOne, const char* englishMany, uint64_t count) {
  if (!userReadsJapanese()) return count == 1 ? englishOne : englishMany;
  return codePage932Of(trCountIn(Language::japanese, englishOne, englishMany, count));
}

}  // namespace railconv

// The texts a person reads, in the user's language: English is each message's key, and the
// catalog (po/) gives its Japanese. The converter's console rows and failure lines never
// pass through here: they are the same bytes in every language.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace railconv {

// Chooses the language of the messages of `program` ("railconv", "railconv-export") for the
// rest of the process, once, at the start of main: on POSIX LC_ALL, LC_MESSAGES or LANG (through
// gettext, so the locale must be installed), on Windows the same variables when set, else the
// user's interface language. Only the messages' category is set: numbers and character types keep
// the C locale. Without this call every message is English.
void useUserLanguage(const char* program);

// The message `english` in the chosen language, in the character set the console takes (the
// locale's on POSIX, Shift-JIS on Windows); `english` itself when the catalog lacks it.
std::string tr(const char* english);

// The same for a message whose English form depends on a count: `englishOne` for 1,
// `englishMany` otherwise, unless the language has forms of its own.
std::string trCount(const char* englishOne, const char* englishMany, uint64_t count);

// Marks a message that is kept untranslated in a table (the catalog's template holds it) and
// passed to tr() where it is shown.
constexpr const char* trLater(const char* english) {
  return english;
}

// `pattern` with its placeholders replaced: each "%s" by the next of `values`, "%N$s" by the
// Nth (from 1, so that a translation may put them in its own order), "%%" by "%". The
// catalog check holds every translation to the placeholders of its English.
std::string formatText(std::string_view pattern, std::initializer_list<std::string_view> values);
std::string formatText(std::string_view pattern, const std::vector<std::string>& values);

// The languages the catalog holds, for a text written into a file in a language the user
// chose (the map page, `--lang`), whatever the console's.
enum class Language { english, japanese };

// The language that tr() speaks (after useUserLanguage): the locale's messages category on
// POSIX, as on Windows the locale variables or the user's interface language.
Language messagesLanguage();

// The message `english` in `language`, in UTF-8 whatever the console takes: from the catalog
// compiled into the program, so that a language may be chosen that the system has no locale
// for; `english` itself when the catalog lacks it.
std::string trIn(Language language, const char* english);
std::string trCountIn(Language language, const char* englishOne, const char* englishMany,
                      uint64_t count);

}  // namespace railconv

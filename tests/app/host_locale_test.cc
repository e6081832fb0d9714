/*
 * Checks how a host is judged to use UTF-8: by a locale's name, by a locale that may not be
 * installed, and by the locale variables of the environment. The first two tests only pass names
 * in. The last one changes the environment of the whole process through LocaleEnvironment, whose
 * destructor restores it for whatever runs next.
 */
#include "app/railconv/host_locale.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace railconv {
namespace {

TEST(HostLocale, TheNameSaysUtf8InItsCharacterSetPart) {
  struct Case {
    const char* name;
    bool utf8;
  };
  // "utf8" before the point or after the "@" does not count, as in "utf8.C" and
  // "en_US.ISO-8859-1@utf8", but a bare "UTF-8" does.
  const std::vector<Case> cases = {
      {"ja_JP.UTF-8", true},
      {"en_US.utf8", true},
      {"C.UTF-8", true},
      {"C.utf8", true},
      {"de_DE.UTF-8@euro", true},
      {"UTF-8", true},
      {"C", false},
      {"POSIX", false},
      {"", false},
      {"ja_JP", false},
      {"ja_JP.SJIS", false},
      {"ja_JP.eucJP", false},
      {"en_US.UTF-16", false},
      {"utf8.C", false},
      {"en_US.ISO-8859-1@utf8", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(localeNameSaysUtf8(c.name), c.utf8);
  }
}

TEST(HostLocale, ALocaleNamedUtf8CountsEvenWhereItIsNotInstalled) {
  EXPECT_TRUE(localeUsesUtf8("xx_NOWHERE.UTF-8"));
  EXPECT_TRUE(localeUsesUtf8("ja_JP.utf8"));
  EXPECT_FALSE(localeUsesUtf8("xx_NOWHERE.locale"));
  EXPECT_FALSE(localeUsesUtf8("C"));
  EXPECT_FALSE(localeUsesUtf8("POSIX"));
  EXPECT_FALSE(localeUsesUtf8(""));
}

// Sets the locale variables for one test and puts them back afterwards.
class LocaleEnvironment {
 public:
  LocaleEnvironment() {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // nullopt keeps an unset variable apart from an empty one, so that the destructor can unset
      // it again. The value is copied because a later setenv may invalidate what getenv returned.
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
    }
  }
  ~LocaleEnvironment() {
    for (size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i]) {
        setenv(kNames[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kNames[i]);
      }
    }
  }
  // A null argument unsets its variable, while "" sets it to empty. The values must stand in the
  // order of kNames.
  void set(const char* lcAll, const char* lcCtype, const char* lang) {
    const char* values[] = {lcAll, lcCtype, lang};
    for (size_t i = 0; i < 3; ++i) {
      if (values[i]) {
        setenv(kNames[i], values[i], 1);
      } else {
        unsetenv(kNames[i]);
      }
    }
  }

 private:
  static constexpr const char* kNames[] = {"LC_ALL", "LC_CTYPE", "LANG"};
  // One entry per name, at the same index as in kNames.
  std::vector<std::optional<std::string>> saved_;
};

TEST(HostLocale, TheEnvironmentNamesTheLocaleAndTheProgramLocaleStaysC) {
  struct Case {
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    const char* name;
    bool utf8;
  };
  const std::vector<Case> cases = {
      {nullptr, nullptr, nullptr, "", false},
      {"C", nullptr, "C.UTF-8", "C", false},               // LC_ALL wins over LANG
      {"C.UTF-8", "C", "C", "C.UTF-8", true},              // and over LC_CTYPE
      {nullptr, "ja_JP.UTF-8", "C", "ja_JP.UTF-8", true},  // LC_CTYPE over LANG
      {"", "", "en_US.utf8", "en_US.utf8", true},          // empty values do not count
      {nullptr, nullptr, "POSIX", "POSIX", false},
  };
  // One object serves all the cases: set() writes all three variables each time, so nothing
  // carries over from the case before.
  LocaleEnvironment environment;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    environment.set(c.lcAll, c.lcCtype, c.lang);
    EXPECT_EQ(environmentLocaleName(), c.name);
    EXPECT_EQ(environmentUsesUtf8(), c.utf8);
  }
  // Numbers are still read with a point, whatever the environment says.
  EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
  EXPECT_EQ(std::strtod("1.5", nullptr), 1.5);
}

}  // namespace
}  // namespace railconv

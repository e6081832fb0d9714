// Messages in a language chosen for a file: the Japanese catalog compiled in as a table (made
// from po/ja.po by the build), the same on every platform.
#include <string>
#include <string_view>

#include "messages/messages.h"

namespace railconv {
namespace {

struct CatalogEntry {
  std::string_view english;
  std::string_view japanese;  // UTF-8, as the catalog holds it
};

constexpr CatalogEntry kJapanese[] = {
#include "messages/catalog_table.inc"
};

const CatalogEntry* japaneseEntry(std::string_view english) {
  for (const CatalogEntry& entry : kJapanese) {
    if (entry.english == english) return &entry;
  }
  return nullptr;
}

}  // namespace

std::string trIn(Language language, const char* english) {
  const CatalogEntry* entry = language == Language::japanese ? japaneseEntry(english) : nullptr;
  return entry ? std::string(entry->japanese) : std::string(english);
}

// Japanese has one form whatever the count.
std::string trCountIn(Language language, const char* englishOne, const char* englishMany,
                      uint64_t count) {
  const CatalogEntry* entry = language == Language::japanese ? japaneseEntry(englishOne) : nullptr;
  if (entry) return std::string(entry->japanese);
  return count == 1 ? englishOne : englishMany;
}

}  // namespace railconv

/*
 * Settles which name a typed line gives the run, and words the hint for a name that is cut.
 * lineForTheRun tries the line as typed first and turns to nameAsAShellReadsIt only when the
 * caller's file test refuses it; that reading replaces the line only if it passes the same test.
 * Both tests get the name through nameTheRunReads, so they judge just the bytes the run would
 * take. Nothing is kept between calls.
 */
#include "app/railconv/typed_name.h"

#include "messages/messages.h"

namespace railconv {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view withoutBlanksAtTheEnds(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (isBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// A POSIX shell's word: '...' keeps everything; "..." keeps everything but \ before $ ` " \;
// a backslash elsewhere keeps the byte after it; an unquoted blank ends the word.
std::optional<std::string> posixWord(std::string_view text) {
  std::string word;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\'') {
      const size_t close = text.find('\'', i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      word.append(text.substr(i + 1, close - i - 1));
      // The loop's own step passes the closing quote, so quoted and bare pieces join into one
      // word: a'b c'd gives ab cd.
      i = close;
    } else if (c == '"') {
      size_t j = i + 1;
      for (; j < text.size() && text[j] != '"'; ++j) {
        if (text[j] == '\\' && j + 1 < text.size() &&
            std::string_view("$`\"\\").find(text[j + 1]) != std::string_view::npos) {
          // Stepping over the backslash adds only the byte after it, and keeps an escaped quote
          // from ending the piece. Before other bytes, as in "a\b", the backslash stays.
          ++j;
        }
        word += text[j];
      }
      if (j == text.size()) return std::nullopt;
      i = j;
    } else if (c == '\\') {
      if (i + 1 == text.size()) return std::nullopt;
      word += text[++i];
    } else if (isBlank(c)) {
      return std::nullopt;
    } else {
      word += c;
    }
  }
  return word;
}

}  // namespace

std::optional<std::string> nameAsAShellReadsIt(std::string_view typed, std::string_view home,
                                               ShellReading reading) {
  const std::string_view text = withoutBlanksAtTheEnds(typed);
  if (text.empty()) return std::nullopt;
  std::optional<std::string> word;
  if (reading == ShellReading::windows) {
    // cmd's quotes: a name wrapped whole in one pair, with no quote inside.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"') return std::nullopt;
    const std::string_view inside = text.substr(1, text.size() - 2);
    if (inside.find('"') != std::string_view::npos) return std::nullopt;
    word = std::string(inside);
  } else {
    word = posixWord(text);
    if (!word) return std::nullopt;
    // An unquoted "~" at the start, alone or before "/", is the home folder.
    if (!home.empty() && text.front() == '~' && (text.size() == 1 || text[1] == '/')) {
      // An unquoted "~" was copied as it is, so it is still the word's first byte: with home
      // /home/u, ~/a.dat becomes /home/u/a.dat.
      word->replace(0, 1, home);
    }
  }
  // A reading equal to the trimmed text gives nothing new to try, and an empty one, as from '',
  // names nothing.
  if (*word == text || word->empty()) return std::nullopt;
  return word;
}

std::string_view nameTheRunReads(std::string_view line) {
  std::string_view name = line.substr(0, kTypedNameLength);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

std::string lineForTheRun(std::string_view line, std::string_view home, ShellReading reading,
                          const std::function<bool(const std::string&)>& namesAFile) {
  const std::string_view asTyped = nameTheRunReads(line);
  if (asTyped.empty() || namesAFile(std::string(asTyped))) return std::string(line);
  std::optional<std::string> read = nameAsAShellReadsIt(line, home, reading);
  if (!read || !namesAFile(std::string(nameTheRunReads(*read)))) return std::string(line);
  return *read;
}

std::string cutNameHint(std::string_view line) {
  std::string_view whole = line;
  while (!whole.empty() && whole.back() == ' ') whole.remove_suffix(1);
  // Blanks at the end do not count: 78 bytes and 5 blanks fit, while 83 bytes without them are
  // shown as 80 and 3.
  if (whole.size() <= kTypedNameLength) return {};
  return formatText(tr("railconv: a name is read up to its first 80 bytes; this one was cut to "
                       "'%s', before '%s'"),
                    {whole.substr(0, kTypedNameLength), whole.substr(kTypedNameLength)}) +
         "\n";
}

}  // namespace railconv

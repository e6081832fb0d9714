// The railway data file's name as the operator typed it at a terminal. The run reads a name
// up to its first 80 bytes, exactly as given. At a terminal only, a name that names no file
// as typed but does as a shell would read it (a path dragged into the terminal in quotes,
// "\ " escapes, "~/" for the home folder; on Windows, Explorer's "Copy as path" in double
// quotes) is taken in that form; and a name cut at 80 bytes gets a hint saying where.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace railconv {

// How many bytes of the typed name the run reads.
inline constexpr size_t kTypedNameLength = 80;

// How a shell on the system would read a typed word: a POSIX shell (quotes, backslash
// escapes, a leading "~/"), or the Windows console, where a backslash is a path's separator
// and only a name in double quotes is unwrapped.
enum class ShellReading { posix, windows };

// The name a shell would make of `typed` (its blanks at either end left out), or nothing when
// it is not one word, an opening quote is not closed, or the shell would read it as typed.
// `home` stands for a leading "~" (POSIX); empty: no home, and "~" stays.
std::optional<std::string> nameAsAShellReadsIt(std::string_view typed, std::string_view home,
                                               ShellReading reading);

// The bytes of a typed line that the run takes as the name: the first kTypedNameLength, less
// the blanks at their end.
std::string_view nameTheRunReads(std::string_view line);

// The typed line to hand to the run: `line` itself when the name it gives names a file, or
// when no shell reading of it does; else the shell's reading. `namesAFile` tells whether a
// name (as nameTheRunReads gives it) names a file.
std::string lineForTheRun(std::string_view line, std::string_view home, ShellReading reading,
                          const std::function<bool(const std::string&)>& namesAFile);

// The hint, with its line end, for a line whose name is longer than the run reads; empty for
// one that fits.
std::string cutNameHint(std::string_view line);

}  // namespace railconv

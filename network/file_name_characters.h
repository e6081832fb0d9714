// Which characters a file name can hold. A track file name is made of the route code's prefix
// and a route name, which may hold anything; each character that the host's file system would
// read as something else (a folder separator, a drive, a pattern) or refuse becomes "_", so
// that every track file stays in the run's folder under a name the host accepts.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace railconv {

// `name` with every character that the file names of the system this program was built
// for cannot hold as "_".
std::string hostFileNameCharacters(std::string_view name);

// POSIX: "/" and NUL, byte by byte.
std::string posixFileNameCharacters(std::string_view name);

// The Unicode form of one Shift-JIS character as the host converts it, or nothing when it has
// none (a lone lead byte, a two-byte code that the code page leaves undefined).
using UnicodeFormOf = std::function<std::optional<std::wstring>(std::string_view)>;

// Windows: besides "/" and NUL, "\" and ":" (a folder separator, a drive or a stream) and
// * ? " < > | and the control bytes 0x01-0x1F and 0x7F, which Windows refuses or shows as
// nothing, each as a one-byte character of the name; a 0x5C that is the trail byte of a
// two-byte character (ソ, 表) is part of that character. A character without a Unicode form,
// or whose form is a control character (C0, DEL or C1, such as the U+0080 that a lone 0x80
// converts to), becomes one "_" as well: a name never holds a character that cannot be seen.
std::string windowsFileNameCharacters(std::string_view name, const UnicodeFormOf& unicodeForm);

}  // namespace railconv

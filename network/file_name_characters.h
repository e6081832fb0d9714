// Which characters a file name can hold. A track file name is made of a route name, which
// may hold anything; each character that the host's file system would read as something
// else (a folder separator, a drive, a pattern) or refuse becomes "_", so that every track
// file stays in the run's folder under a name the host accepts.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace railconv {

// `name` with every character that the file names of the system this program was built
// for cannot hold as "_".
std::string hostFileNameCharacters(std::string_view name);

// POSIX: "/" and NUL, byte by byte.
std::string posixFileNameCharacters(std::string_view name);

// Windows: besides "/" and NUL, "\" and ":" (a folder separator, a drive or a stream) and
// * ? " < > | and the control bytes 0x01-0x1F, which Windows refuses, each as a one-byte
// character of the name; a 0x5C that is the trail byte of a two-byte character (ソ, 表) is
// part of that character. A character for which `converts` is false (one that has no
// Unicode form, such as a lone lead byte) becomes one "_" as well.
std::string windowsFileNameCharacters(std::string_view name,
                                      const std::function<bool(std::string_view)>& converts);

}  // namespace railconv

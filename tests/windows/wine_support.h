// What a run of railconv.exe under Wine leaves, as seen from Linux. Windows names the files
// in Unicode (the Shift-JIS names converted through code page 932) and Wine gives Unix files
// those names in UTF-8; failure lines show Windows paths, drive Z: standing for "/".
#pragma once

#include <iconv.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/program_run.h"

namespace railconv::wine {

using Files = std::map<std::string, std::string>;

// The name of a file that railconv.exe created as `shiftJis`, as it appears on Linux.
inline std::string nameSeenFromLinux(const std::string& shiftJis) {
  iconv_t converter = iconv_open("UTF-8", "CP932");
  if (converter == reinterpret_cast<iconv_t>(-1)) return "<no CP932 converter>";
  std::string utf8(shiftJis.size() * 3 + 4, '\0');
  char* in = const_cast<char*>(shiftJis.data());
  size_t inLeft = shiftJis.size();
  char* out = utf8.data();
  size_t outLeft = utf8.size();
  size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
  iconv_close(converter);
  if (result == static_cast<size_t>(-1)) return "<not CP932: " + shiftJis + ">";
  utf8.resize(utf8.size() - outLeft);
  return utf8;
}

// `files`, keyed by Shift-JIS names, keyed by the names Linux shows instead.
inline Files seenFromLinux(const Files& files) {
  Files seen;
  for (const auto& [name, bytes] : files) seen[nameSeenFromLinux(name)] = bytes;
  return seen;
}

// The full path that a failure line shows for `name` (Shift-JIS) opened in `folder`.
inline std::string windowsPath(const std::filesystem::path& folder, const std::string& name) {
  std::string path = "Z:" + std::filesystem::canonical(folder).string();
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return name.empty() ? path : path + "\\" + name;
}

// Runs railconv.exe under Wine in `folder` with `typed` as its standard input.
inline e2e::ProgramResult runUnderWine(const std::filesystem::path& folder,
                                       const std::string& typed,
                                       std::vector<std::string> arguments = {}) {
  e2e::ProgramStart start;
  start.arguments = std::move(arguments);
  start.locale = std::nullopt;  // Wine as the test process finds it
  start.program = RAILCONV_BINARY;
  return e2e::runProgram(folder, typed, start);
}

}  // namespace railconv::wine

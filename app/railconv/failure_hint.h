// What a person at a terminal reads after a failure line: what most likely happened and what
// to do, in the user's language. Only a terminal shows it; piped or redirected, standard error
// holds the failure line alone, as scripts read it.
#pragma once

#include <string>
#include <string_view>

#include "input/run_context.h"
#include "textio/run_failure.h"
#include "textio/text_file.h"

namespace railconv {

// What a file's first bytes say it is, when it is not a railway data file in Shift-JIS but
// something often given in its place.
enum class FileLooks { unknown, zipArchive, geoJson, csv, utf8Text };

FileLooks whatFileLooksLike(std::string_view firstBytes);

// What the hint is made from besides the failure.
struct HintFacts {
  std::string typedName;      // the railway data file's name as typed, without trailing blanks
  std::string workingFolder;  // where a relative name is looked up
  std::string firstBytes;     // the start of the railway data file (failure 24 or 64 on it)
  bool folderExists = true;   // whether the folder of the failure's path is there
  std::string program = "railconv";  // the name the hint's line starts with
};

// The hint's lines, each ending as the failure line does; "" for a failure with nothing more
// to say.
std::string failureHint(const RunFailure& failure, const HintFacts& facts);

// The facts of the run that failed on `files`, the railway data file named `typedName`: the
// name, the folder, whether the folder of the failure's path exists and, where the railway
// data file could not be read to its end (failure 24 or 64 on it), the file's first bytes
// (read again; a file that cannot be read gives none).
HintFacts hintFactsOf(const RunFailure& failure, FileSystem& files, std::string_view typedName);

}  // namespace railconv

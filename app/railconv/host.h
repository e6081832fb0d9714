// What the program runs on: the file system and the console streams of the system it was
// built for. Each system has its own host_*.cc, chosen by the build.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/railconv/command_line.h"
#include "textio/byte_stream.h"
#include "textio/text_file.h"

namespace railconv {

struct Host {
  std::unique_ptr<FileSystem> files;
  std::unique_ptr<ByteSink> consoleOutput;   // console rows, shown as the operator reads them
  std::unique_ptr<ByteSource> consoleInput;  // where the typed name comes from
  std::unique_ptr<ByteSink> errorOutput;     // the failure line and the usage error
  // Where a host can tell that standard output refuses bytes: the --help and --version
  // texts go here, and a refusal is reported. Without it they go to consoleOutput.
  std::unique_ptr<ByteSink> textOutput;
  // Whether standard error is shown to a person (a terminal, a console window): only then is
  // a failure line followed by its hint.
  bool errorOutputIsTerminal = false;
  // The name the run takes in place of a typed one: the railway data file named on the
  // command line (on Windows, for a file dropped on the program, its name from the new
  // folder the outputs go to). Nothing: the prompt asks for it.
  std::optional<std::string> namedFile;
  // True when consoleInput shows the prompt itself (a line editor at a terminal).
  bool inputShowsThePrompt = false;
  // A run that cannot start where the host puts it (the outputs' folder cannot be made): the
  // line for standard error, with its line end, and the exit status.
  std::string startFailure;
  int startFailureStatus = 0;
  // Where the console is a window of the program's own (started from Explorer): says where
  // the outputs are and waits for a key, so that the window can be read before it closes.
  // Empty elsewhere.
  std::function<void()> beforeTheWindowCloses;
};

// What the command line asks of the host.
struct HostRequest {
  bool conversionRun = false;  // a run that writes files (not --help, --version or a usage error)
  FileNameChoice fileNames = FileNameChoice::locale;  // where the host names files in bytes
  std::optional<std::string> railwayDataFile;         // named on the command line
};

// The arguments after the program name as the run reads them: on Windows, the Unicode
// command line in code page 932, as a typed name is read (a character that it lacks becomes
// "?"); elsewhere the bytes given.
std::vector<std::string> programArguments(int argc, char** argv);

// Readies the process (a console that has gone away must not end the run) and opens the
// host's file system and console streams. The console sinks never refuse a write.
Host openHost(const HostRequest& request);

}  // namespace railconv

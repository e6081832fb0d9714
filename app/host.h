// What the program runs on: the file system and the console streams of the system it was
// built for. Each system has its own host_*.cc, chosen by the build.
#pragma once

#include <memory>

#include "app/command_line.h"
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
};

// What the command line asks of the host.
struct HostRequest {
  bool conversionRun = false;  // a run that writes files (not --help, --version or a usage error)
  FileNameChoice fileNames = FileNameChoice::locale;  // where the host names files in bytes
};

// Readies the process (a console that has gone away must not end the run) and opens the
// host's file system and console streams. The console sinks never refuse a write.
Host openHost(const HostRequest& request);

}  // namespace railconv

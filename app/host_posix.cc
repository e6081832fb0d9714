// The host on POSIX systems: the real file system, its output files named for the locale, and
// the console on descriptors 0, 1 and 2, its rows in UTF-8 on a terminal whose locale uses
// UTF-8.
#include <unistd.h>

#include "app/host.h"
#include "app/host_locale.h"
#include "app/readable_console.h"
#include "app/run_signals.h"
#include "textio/host_name_file_system.h"
#include "textio/posix_file_system.h"

namespace railconv {

Host openHost(const HostRequest& request) {
  ignoreConsoleLoss();
  if (request.conversionRun) prepareSignalsForRun();
  const bool hostUsesUtf8 = environmentUsesUtf8();
  Host host;
  host.files = std::make_unique<HostNameFileSystem>(
      std::make_unique<PosixFileSystem>(), fileNameEncoding(request.fileNames, hostUsesUtf8));
  host.consoleOutput = makeConsoleSink(STDOUT_FILENO, hostUsesUtf8);
  host.consoleInput = std::make_unique<FdSource>(STDIN_FILENO, Ownership::borrowed);
  host.errorOutput = std::make_unique<ConsoleSink>(STDERR_FILENO);
  host.textOutput = std::make_unique<FdSink>(STDOUT_FILENO, Ownership::borrowed);
  host.namedFile = request.railwayDataFile;
  return host;
}

std::vector<std::string> programArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace railconv

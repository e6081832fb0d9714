// The host on POSIX systems: the real file system, and the console on descriptors 0, 1 and 2,
// its rows in UTF-8 on a terminal whose locale uses UTF-8.
#include <signal.h>
#include <unistd.h>

#include "app/host.h"
#include "app/readable_console.h"
#include "textio/posix_file_system.h"

namespace railconv {

Host openHost() {
  // Console write errors are ignored, so a closed pipe must not end the run either.
  ::signal(SIGPIPE, SIG_IGN);
  Host host;
  host.files = std::make_unique<PosixFileSystem>();
  host.consoleOutput = makeConsoleSink(STDOUT_FILENO, environmentCodeset());
  host.consoleInput = std::make_unique<FdSource>(STDIN_FILENO, false);
  host.errorOutput = std::make_unique<ConsoleSink>(STDERR_FILENO);
  return host;
}

}  // namespace railconv

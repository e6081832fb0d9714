/*
 * Picks the sink for console rows and, where they are shown in UTF-8, converts each write through
 * one reused buffer before passing it on.
 */
#include "app/railconv/readable_console.h"

#include <unistd.h>

#include "textio/posix_file_system.h"

namespace railconv {

bool Utf8ConsoleSink::write(std::string_view bytes) {
  converted_.clear();
  converter_.convert(bytes, converted_);
  return converted_.empty() || target_->write(converted_);
}

bool Utf8ConsoleSink::close() {
  converted_.clear();
  converter_.finish(converted_);
  bool written = converted_.empty() || target_->write(converted_);
  // The target's close comes first in the test, so that a failed last write still closes it.
  return target_->close() && written;
}

bool consoleShowsUtf8(bool isTerminal, bool hostUsesUtf8) {
  return isTerminal && hostUsesUtf8;
}

std::unique_ptr<ByteSink> makeConsoleSink(int fd, bool hostUsesUtf8) {
  // The console is an output like the others: a refused or cut write stops the run.
  auto plain = std::make_unique<FdSink>(fd, Ownership::borrowed);
  if (!consoleShowsUtf8(isatty(fd) == 1, hostUsesUtf8)) return plain;
  auto readable = std::make_unique<Utf8ConsoleSink>(std::move(plain));
  // The first sink was moved into `readable`, so falling back takes a new one on `fd`.
  if (!readable->usable()) return std::make_unique<FdSink>(fd, Ownership::borrowed);
  return readable;
}

}  // namespace railconv

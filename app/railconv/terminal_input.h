// The console input when the operator types at a terminal (POSIX systems): one line, read with
// libedit's line editing and file-name completion where libedit is installed and the terminal
// shows UTF-8, else as the terminal gives it; then taken as typed or as a shell would read it
// (app/railconv/typed_name.h), with a hint on standard error when it is cut. Piped or redirected
// input never comes here: it is read byte for byte.
#pragma once

#include <memory>
#include <string>

#include "textio/byte_stream.h"

namespace railconv {

// libedit, loaded when a terminal run asks for it, so that railconv needs nothing but libc to
// run and gains line editing where libedit is installed (its package is only recommended).
class LineEditor {
 public:
  // Nothing when libedit cannot be loaded.
  static std::unique_ptr<LineEditor> load();
  // A line, without its line end, edited after `prompt` (bytes as the terminal shows them);
  // false at the end of the input.
  bool readLine(const std::string& prompt, std::string& line);

 private:
  using ReadLine = char* (*)(const char*);
  explicit LineEditor(ReadLine readLine) : readLine_(readLine) {}
  ReadLine readLine_;
};

// The console input at a terminal on descriptor `fd`. With an editor, the editor shows
// `prompt` (the prompt as the terminal shows it) and the run does not write it; hints go to
// `hints`.
std::unique_ptr<ByteSource> makeTerminalInput(int fd, std::unique_ptr<LineEditor> editor,
                                              std::string prompt, std::unique_ptr<ByteSink> hints);

}  // namespace railconv

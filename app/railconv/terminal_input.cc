#include "app/railconv/terminal_input.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <utility>

#include "app/railconv/typed_name.h"

namespace railconv {
namespace {

// The typed line, read once, then handed on as the run's one row.
class TerminalLineSource : public ByteSource {
 public:
  TerminalLineSource(int fd, std::unique_ptr<LineEditor> editor, std::string prompt,
                     std::unique_ptr<ByteSink> hints)
      : fd_(fd), editor_(std::move(editor)), prompt_(std::move(prompt)), hints_(std::move(hints)) {}

  bool read(char* buffer, size_t capacity, size_t& got) override {
    got = 0;
    if (!lineRead_) {
      lineRead_ = true;
      if (!readTheLine()) return false;
    }
    got = std::min(capacity, pending_.size() - position_);
    pending_.copy(buffer, got, position_);
    position_ += got;
    return true;
  }

 private:
  // False on a read the terminal refuses (errno says why).
  bool readTheLine() {
    std::string line;
    bool ended = false;  // the line has its line end
    if (editor_) {
      ended = editor_->readLine(prompt_, line);
    } else if (!readPlainLine(line, ended)) {
      return false;
    }
    if (!ended && line.empty()) return true;  // the end of the input, as typed
    const char* home = std::getenv("HOME");
    line = lineForTheRun(line, home ? home : "", ShellReading::posix, [](const std::string& name) {
      struct stat status {};
      return ::stat(name.c_str(), &status) == 0;
    });
    hints_->write(cutNameHint(line));
    pending_ = line;
    if (ended) pending_ += '\n';
    return true;
  }

  // One byte at a time, so that nothing after the line is taken from the terminal.
  bool readPlainLine(std::string& line, bool& ended) {
    char byte = 0;
    while (true) {
      ssize_t count = ::read(fd_, &byte, 1);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) return false;
      if (count == 0) return true;
      if (byte == '\n') {
        ended = true;
        return true;
      }
      line += byte;
    }
  }

  int fd_;
  std::unique_ptr<LineEditor> editor_;
  std::string prompt_;
  std::unique_ptr<ByteSink> hints_;
  bool lineRead_ = false;
  std::string pending_;
  size_t position_ = 0;
};

}  // namespace

std::unique_ptr<LineEditor> LineEditor::load() {
  void* library = ::dlopen("libedit.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  void* symbol = ::dlsym(library, "readline");
  if (symbol == nullptr) return nullptr;
  return std::unique_ptr<LineEditor>(new LineEditor(reinterpret_cast<ReadLine>(symbol)));
}

bool LineEditor::readLine(const std::string& prompt, std::string& line) {
  // libedit shows and edits characters as the locale's character type says; the program's
  // own locale stays "C" outside the edit, so that numbers are read as always.
  std::setlocale(LC_CTYPE, "");
  char* typed = readLine_(prompt.c_str());
  std::setlocale(LC_CTYPE, "C");
  if (typed == nullptr) return false;
  line = typed;
  std::free(typed);
  return true;
}

std::unique_ptr<ByteSource> makeTerminalInput(int fd, std::unique_ptr<LineEditor> editor,
                                              std::string prompt, std::unique_ptr<ByteSink> hints) {
  return std::make_unique<TerminalLineSource>(fd, std::move(editor), std::move(prompt),
                                              std::move(hints));
}

}  // namespace railconv

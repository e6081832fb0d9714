#include "app/railconv/windows_console.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <string>

#include "app/railconv/typed_name.h"
#include "textio/shift_jis.h"
#include "textio/shift_jis_utf16.h"
#include "textio/windows_file_system.h"

namespace railconv {
namespace {

bool isRealConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode);
}

// errno for the Windows error of a refused write, so that the message about it reads as
// on other systems.
int errnoOfRefusedWrite(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    default:
      return EIO;
  }
}

// Rows on a console window. A lead byte at the end of one write waits for its trail byte in
// the next; a character that does not convert is shown as "?". A console row that cannot be
// shown does not stop the run; `reportsRefusal` says whether the write says so.
class WideConsoleSink : public ByteSink {
 public:
  WideConsoleSink(HANDLE console, bool reportsRefusal)
      : console_(console), reportsRefusal_(reportsRefusal) {}
  bool write(std::string_view bytes) override {
    std::string joined = waiting_;
    joined.append(bytes);
    waiting_.clear();
    size_t whole = wholeCharacterPrefix(joined, joined.size());
    waiting_ = joined.substr(whole);
    bool shown =
        show(wideFromCodePage932Replacing(std::string_view(joined).substr(0, whole), L'?'));
    return shown || !reportsRefusal_;
  }
  bool close() override {
    bool shown = waiting_.empty() || show(L"?");
    waiting_.clear();
    return shown || !reportsRefusal_;
  }
  bool isDevice() const override { return true; }

 private:
  bool show(std::wstring_view text) {
    while (!text.empty()) {
      DWORD written = 0;
      if (!WriteConsoleW(console_, text.data(), static_cast<DWORD>(text.size()), &written,
                         nullptr) ||
          written == 0) {
        errno = errnoOfRefusedWrite(GetLastError());
        return false;
      }
      text.remove_prefix(written);
    }
    return true;
  }

  HANDLE console_;
  bool reportsRefusal_;
  std::string waiting_;
};

// Redirected text that the caller must know was refused (a full device, a closed pipe).
class RefusingRedirectedSink : public ByteSink {
 public:
  explicit RefusingRedirectedSink(HANDLE handle)
      : out_(handle, Ownership::borrowed, SinkKind::device) {}
  bool write(std::string_view bytes) override {
    if (out_.write(bytes)) return true;
    errno = errnoOfRefusedWrite(GetLastError());
    return false;
  }
  bool close() override { return true; }
  bool isDevice() const override { return true; }

 private:
  HandleSink out_;
};

// Redirected output: the bytes as they are; a refusal (a closed pipe) is ignored.
class RedirectedConsoleSink : public ByteSink {
 public:
  explicit RedirectedConsoleSink(HANDLE handle)
      : out_(handle, Ownership::borrowed, SinkKind::device) {}
  bool write(std::string_view bytes) override {
    out_.write(bytes);
    return true;
  }
  bool close() override { return true; }
  bool isDevice() const override { return true; }

 private:
  HandleSink out_;
};

// Typed text from a console window, handed on in Shift-JIS. A character that code page 932
// lacks becomes "?", which no Windows file name holds, so such a name is failure 43.
class WideConsoleSource : public ByteSource {
 public:
  explicit WideConsoleSource(HANDLE console) : console_(console) {}
  bool read(char* buffer, size_t capacity, size_t& got) override {
    if (pending_.empty() && !fill()) {
      got = 0;
      return true;
    }
    got = std::min(capacity, pending_.size());
    pending_.copy(buffer, got);
    pending_.erase(0, got);
    return true;
  }

 private:
  // False at the end of the input.
  bool fill() {
    wchar_t typed[1024];
    DWORD count = 0;
    if (!ReadConsoleW(console_, typed, static_cast<DWORD>(std::size(typed)), &count, nullptr) ||
        count == 0) {
      return false;
    }
    pending_ = codePage932FromWide(std::wstring_view(typed, count));
    return !pending_.empty();
  }

  HANDLE console_;
  std::string pending_;
};

// The first line typed in a console window, taken as typed or, where that names no file, as
// cmd would read it ("Copy as path" in double quotes); a name cut at 80 bytes gets a hint on
// standard error. What follows the line passes as it comes.
class TypedNameSource : public ByteSource {
 public:
  explicit TypedNameSource(HANDLE console) : typed_(console) {}
  bool read(char* buffer, size_t capacity, size_t& got) override {
    if (!lineRead_) {
      lineRead_ = true;
      readTheLine();
    }
    if (position_ == pending_.size()) return typed_.read(buffer, capacity, got);
    got = std::min(capacity, pending_.size() - position_);
    pending_.copy(buffer, got, position_);
    position_ += got;
    return true;
  }

 private:
  void readTheLine() {
    char chunk[256];
    size_t got = 0;
    size_t lineEnd = std::string::npos;
    while ((lineEnd = pending_.find('\n')) == std::string::npos &&
           typed_.read(chunk, sizeof chunk, got) && got > 0) {
      pending_.append(chunk, got);
    }
    // The line without its CR LF, which stays with what follows it.
    size_t cut = lineEnd == std::string::npos ? pending_.size() : lineEnd;
    if (cut > 0 && pending_[cut - 1] == '\r') --cut;
    std::string line = pending_.substr(0, cut);
    const std::string rest = pending_.substr(cut);
    line = lineForTheRun(line, "", ShellReading::windows, [](const std::string& name) {
      std::optional<std::wstring> wide = wideFromCodePage932(name);
      return wide && GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES;
    });
    makeWindowsConsoleSink(STD_ERROR_HANDLE)->write(cutNameHint(line));
    pending_ = line + rest;
  }

  WideConsoleSource typed_;
  bool lineRead_ = false;
  std::string pending_;
  size_t position_ = 0;
};

}  // namespace

std::unique_ptr<ByteSink> makeWindowsConsoleOutput() {
  HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  if (isRealConsole(handle)) return std::make_unique<WideConsoleSink>(handle, false);
  return std::make_unique<HandleSink>(handle, Ownership::borrowed, SinkKind::device);
}

std::unique_ptr<ByteSink> makeWindowsConsoleSink(unsigned long standardHandle) {
  HANDLE handle = GetStdHandle(standardHandle);
  if (isRealConsole(handle)) return std::make_unique<WideConsoleSink>(handle, false);
  return std::make_unique<RedirectedConsoleSink>(handle);
}

std::unique_ptr<ByteSink> makeWindowsTextSink() {
  HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  if (isRealConsole(handle)) return std::make_unique<WideConsoleSink>(handle, true);
  return std::make_unique<RefusingRedirectedSink>(handle);
}

std::unique_ptr<ByteSource> makeWindowsConsoleSource() {
  HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
  if (isRealConsole(handle)) return std::make_unique<TypedNameSource>(handle);
  return std::make_unique<HandleSource>(handle, Ownership::borrowed);
}

}  // namespace railconv

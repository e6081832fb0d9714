#include "app/railconv/readable_console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/railconv/run_sequence.h"
#include "tests/app/railway_rows.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/test_text.h"
#include "textio/record_reader.h"
#include "textio/record_writer.h"
#include "textio/run_failure.h"

namespace railconv {
namespace {

const std::string kPrompt(test_text::kPrompt);
const std::string kPromptUtf8(test_text::kPromptUtf8);
const std::string kRouteName(test_text::kRouteName);
const std::string kRouteNameUtf8(test_text::kRouteNameUtf8);

// Records what reaches the terminal side, and can refuse writes like a vanished console.
class RecordingSink : public ByteSink {
 public:
  bool write(std::string_view bytes) override {
    writes.emplace_back(bytes);
    return !refuse;
  }
  bool close() override {
    closed = true;
    return true;
  }
  std::vector<std::string> writes;
  bool refuse = false;
  bool closed = false;
};

TEST(Utf8ConsoleSink, WritesEachPieceConvertedAndEndsAWaitingLeadByteAtClose) {
  auto target = std::make_unique<RecordingSink>();
  RecordingSink& seen = *target;
  Utf8ConsoleSink sink(std::move(target));
  ASSERT_TRUE(sink.usable());
  EXPECT_TRUE(sink.write(kPrompt));
  EXPECT_TRUE(sink.write("x\x82"));
  EXPECT_TRUE(sink.write("\x82"));  // completes 0x82 0x82, ｂ
  EXPECT_TRUE(sink.write("\x83"));  // a lead byte alone: nothing to show yet
  EXPECT_EQ(seen.writes, (std::vector<std::string>{kPromptUtf8, "x", "\xEF\xBD\x82"}));
  EXPECT_FALSE(seen.closed);
  EXPECT_TRUE(sink.close());
  EXPECT_TRUE(seen.closed);
  EXPECT_EQ(seen.writes, (std::vector<std::string>{kPromptUtf8, "x", "\xEF\xBD\x82", "?"}));
}

TEST(Utf8ConsoleSink, PassesOnARefusedWrite) {
  auto target = std::make_unique<RecordingSink>();
  target->refuse = true;
  Utf8ConsoleSink sink(std::move(target));
  EXPECT_FALSE(sink.write("LINE DATA:    1\r\n"));
}

TEST(ConsoleShowsUtf8, OnlyATerminalOnAUtf8Host) {
  EXPECT_TRUE(consoleShowsUtf8(true, true));
  EXPECT_FALSE(consoleShowsUtf8(true, false));
  EXPECT_FALSE(consoleShowsUtf8(false, true));
  EXPECT_FALSE(consoleShowsUtf8(false, false));
}

// Reads what arrived at `fd` until `size` bytes are there or nothing more comes.
std::string readBytes(int fd, size_t size) {
  std::string bytes;
  char buffer[4096];
  while (bytes.size() < size) {
    pollfd ready{fd, POLLIN, 0};
    // The wait only guards against a test that would hang; the bytes are there already.
    if (poll(&ready, 1, 10000) <= 0) break;
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  return bytes;
}

// A pseudo-terminal in raw mode: what is written to `terminal` is read unchanged from
// `master`, as a terminal emulator receives it.
struct PseudoTerminal {
  PseudoTerminal() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    if (terminal < 0) return;
    termios mode;
    tcgetattr(terminal, &mode);
    cfmakeraw(&mode);
    tcsetattr(terminal, TCSANOW, &mode);
  }
  ~PseudoTerminal() {
    if (terminal >= 0) close(terminal);
    if (master >= 0) close(master);
  }
  int master = -1;
  int terminal = -1;
};

struct Pipe {
  Pipe() {
    int fds[2];
    if (pipe(fds) == 0) {
      readEnd = fds[0];
      writeEnd = fds[1];
    }
  }
  ~Pipe() {
    close(readEnd);
    close(writeEnd);
  }
  int readEnd = -1;
  int writeEnd = -1;
};

// A railway data file with one station, one link, one line and one kind-1 route.
std::string tinyNetwork() {
  return testdata::RailwayData()
      .station(5031616, 1284524, 1001)
      .link(1001, 2001, {{5031616, 1284524}, {5031700, 1284600}})
      .line(1, 21000300, {{1001, 2001}})
      .ledgerStation(1001, "\x90\xC2\x8B\xF3\x89\x77")  // 青空駅
      // 東北本線（仙台〜盛岡）, kind 1
      .route(21000300, 1,
             "\x93\x8C\x96\x6B\x96\x7B\x90\xFC\x81\x69\x90\xE5\x91\xE4\x81\x60\x90\xB7\x89\xAA"
             "\x81\x6A")
      .text();
}

// The console transcript of a run over tinyNetwork(), Shift-JIS or UTF-8.
std::string tinyNetworkConsole(bool utf8) {
  const std::string& name = utf8 ? kRouteNameUtf8 : kRouteName;
  const std::string namePad(30 - kRouteName.size(), ' ');
  return (utf8 ? kPromptUtf8 : kPrompt) + "LINK DATA:    1\r\n" + "    1" +
         // 駅データ出力
         (utf8 ? "\xE9\xA7\x85\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF\xE5\x87\xBA\xE5\x8A\x9B"
               : "\x89\x77\x83\x66\x81\x5B\x83\x5E\x8F\x6F\x97\xCD") +
         "\r\n     " +
         // 台帳に無記載のノードデータ
         (utf8 ? "\xE5\x8F\xB0\xE5\xB8\xB3\xE3\x81\xAB\xE7\x84\xA1\xE8\xA8\x98\xE8\xBC\x89\xE3\x81"
                 "\xAE\xE3\x83\x8E\xE3\x83\xBC\xE3\x83\x89\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF"
               : "\x91\xE4\x92\xA0\x82\xC9\x96\xB3\x8B\x4C\x8D\xDA\x82\xCC\x83\x6D\x81\x5B\x83\x68"
                 "\x83\x66\x81\x5B\x83\x5E") +
         "    0\r\n" + "    1     1 " + name + namePad + name + namePad + "\r\n" +
         "LINE DATA:    1\r\n" +
         // 無名路線:
         (utf8 ? "\xE7\x84\xA1\xE5\x90\x8D\xE8\xB7\xAF\xE7\xB7\x9A:"
               : "\x96\xB3\x96\xBC\x98\x48\x90\xFC:") +
         "    0\r\n";
}

struct ConsoleRun {
  int exitStatus = -1;
  MemoryFileSystem files;
};

// A whole run over tinyNetwork() whose console goes through makeConsoleSink(fd, hostUsesUtf8).
void runWithConsole(ConsoleRun& run, int fd, bool hostUsesUtf8) {
  run.files.files["tiny.txt"] = tinyNetwork();
  RecordWriter console(makeConsoleSink(fd, hostUsesUtf8), UnitId{kConsoleOutputUnit, "stdout"},
                       FlushPolicy::eachRow);
  RecordReader input(std::make_unique<StringSource>("tiny.txt\n"),
                     UnitId{kConsoleInputUnit, "stdin"});
  RunContext context(run.files);
  run.exitStatus = runConversion(context, console, input).exitStatus;
  console.close();
}

TEST(ConsoleSink, NoTerminalGetsTheShiftJisTranscriptEvenInAUtf8Locale) {
  Pipe pipe;
  ASSERT_GE(pipe.writeEnd, 0);
  ConsoleRun run;
  runWithConsole(run, pipe.writeEnd, true);
  ASSERT_EQ(run.exitStatus, 0);
  const std::string expected = tinyNetworkConsole(false);
  EXPECT_EQ(readBytes(pipe.readEnd, expected.size()), expected);
}

TEST(ConsoleSink, ATerminalInAUtf8LocaleGetsTheTranscriptInUtf8) {
  PseudoTerminal pty;
  ASSERT_GE(pty.terminal, 0) << "no pseudo-terminal";
  ConsoleRun run;
  runWithConsole(run, pty.terminal, true);
  ASSERT_EQ(run.exitStatus, 0);
  const std::string expected = tinyNetworkConsole(true);
  EXPECT_EQ(readBytes(pty.master, expected.size()), expected);

  // The files and their names are the same as in a run without a terminal.
  Pipe pipe;
  ConsoleRun plain;
  runWithConsole(plain, pipe.writeEnd, true);
  EXPECT_EQ(run.files.files, plain.files.files);
  // 21ＪＲ東北本線（仙台〜盛岡）.trk, in Shift-JIS
  EXPECT_EQ(run.files.files.count("21" + kRouteName + ".trk"), 1u);
}

TEST(ConsoleSink, ATerminalInAnotherLocaleGetsTheShiftJisTranscript) {
  PseudoTerminal pty;
  ASSERT_GE(pty.terminal, 0) << "no pseudo-terminal";
  ConsoleRun run;
  runWithConsole(run, pty.terminal, false);
  ASSERT_EQ(run.exitStatus, 0);
  const std::string expected = tinyNetworkConsole(false);
  EXPECT_EQ(readBytes(pty.master, expected.size()), expected);
}

}  // namespace
}  // namespace railconv

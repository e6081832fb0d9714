/*
 * Checks how text files are opened for reading and writing: which files are emptied, extended,
 * created or refused, and which failure number, unit and path a refusal carries. Most tests work
 * on a real disk, in a temporary folder made current by the fixture. A PosixFileSystem remembers
 * the inputs it has opened and the outputs it has created, so the rules about rereading, appending
 * and overwriting inputs show up only when the opens go through the same object. The host name
 * test uses a file system in memory instead.
 */
#include "textio/text_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/memory_file_system.h"
#include "textio/host_name_file_system.h"
#include "textio/posix_file_system.h"
#include "textio/run_failure.h"

namespace railconv {
namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh temporary folder as its current directory, so that relative
// names resolve there.
class TextFileTest : public ::testing::Test {
 protected:
  // Changes the current directory of the whole process, so tests of this fixture cannot run side
  // by side in one process.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "railconv-textio-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // The temporary directory may be reached through a link. The current directory is reported
    // with links resolved, so full() has to start from the resolved path to match the paths in
    // failures.
    folder_ = fs::canonical(pattern);
    previous_ = fs::current_path();
    fs::current_path(folder_);
  }
  void TearDown() override {
    // Goes back first, so that the process is not left standing in a folder that is about to be
    // removed.
    fs::current_path(previous_);
    // With an error code remove_all reports a failure instead of throwing, so a cleanup problem
    // does not fail the test.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Joins without normalising: "folder/" keeps its slash, as the refusal table expects.
  std::string full(const std::string& name) const { return (folder_ / name).string(); }

  static void writeFile(const std::string& name, const std::string& bytes) {
    // Binary mode keeps CR LF as given. Truncating rewrites the same file rather than replacing
    // it, which the tests on changed inputs depend on.
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  // An empty result means that the file could not be opened, which differs from the empty string
  // of an empty file.
  static std::optional<std::string> readFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  static void expectFailure(const std::optional<RunFailure>& failure, int number, int unit,
                            const std::string& path) {
    // ASSERT leaves just this helper, in time to avoid reading an empty optional. The calling test
    // carries on.
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->number(), number) << failure->line();
    EXPECT_EQ(failure->unit(), unit);
    EXPECT_EQ(failure->path(), path);
  }

  fs::path folder_;
  fs::path previous_;
  // The framework builds a new fixture for each test, so nothing remembered here passes from one
  // test to the next.
  PosixFileSystem files_;
};

TEST_F(TextFileTest, DefaultModeEmptiesAnExistingFileAtOpen) {
  // The old content is longer than the new, so bytes left behind would be visible at the end.
  writeFile("ledger.txt", "old row one\r\nold row two\r\nold row three, the longest\r\n");
  RecordWriter writer = openTextForWriting(files_, 10, "ledger.txt", OpenMode::truncate);
  EXPECT_EQ(readFile("ledger.txt"), "");  // emptied before any row is written
  writer.writeLiteral("new 1").finish();
  writer.writeLiteral("new 2").finish();
  writer.close();
  EXPECT_EQ(readFile("ledger.txt"), "new 1\r\nnew 2\r\n");
}

TEST_F(TextFileTest, DefaultModeWithoutRowsLeavesAnEmptyFile) {
  writeFile("station.pot", "stale content\r\n");
  RecordWriter writer = openTextForWriting(files_, 20, "station.pot", OpenMode::truncate);
  // Opening alone has to empty the file, since no row is ever written.
  writer.close();
  EXPECT_EQ(readFile("station.pot"), "");
}

TEST_F(TextFileTest, DefaultModeCreatesAMissingFile) {
  RecordWriter writer = openTextForWriting(files_, 20, "station.pot", OpenMode::truncate);
  writer.writeLiteral("Datum,Tokyo").finish();
  writer.close();
  EXPECT_EQ(readFile("station.pot"), "Datum,Tokyo\r\n");
}

TEST_F(TextFileTest, TrailingBlanksAreNotPartOfTheName) {
  RecordWriter writer = openTextForWriting(files_, 20, "a.trk     ", OpenMode::createExclusive);
  writer.writeLiteral("x").finish();
  writer.close();
  EXPECT_EQ(readFile("a.trk"), "x\r\n");
  EXPECT_FALSE(fs::exists("a.trk     "));
}

TEST_F(TextFileTest, ShiftJisNameBytesPassUnchanged) {
  // 路線台帳（改）.txt in Shift-JIS.
  const std::string name = "\x98\x48\x90\xFC\x91\xE4\x92\xA0\x81\x69\x89\xFC\x81\x6A.txt";
  RecordWriter writer = openTextForWriting(files_, 10, name, OpenMode::truncate);
  writer.writeLiteral("1").finish();
  writer.close();
  EXPECT_EQ(readFile(name), "1\r\n");
  // The folder listing shows that the file exists under exactly these bytes and that no second,
  // converted name was created beside it.
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{name});
}

TEST_F(TextFileTest, AppendModeAddsAtTheEnd) {
  writeFile("21Line.trk", "H  header\r\n");
  // The file was made by the test and not through files_, yet appending is allowed. The refusals
  // in AppendingGoesOnlyToTheFileThisRunCreated arise once the same object has created the name.
  RecordWriter writer = openTextForWriting(files_, 20, "21Line.trk", OpenMode::append);
  writer.writeLiteral("T  point").finish();
  writer.close();
  RecordWriter again = openTextForWriting(files_, 20, "21Line.trk", OpenMode::append);
  again.writeLiteral("W  ").keepRowOpen().finish();
  again.writeLiteral("name").finish();
  again.close();
  EXPECT_EQ(readFile("21Line.trk"), "H  header\r\nT  point\r\nW  name\r\n");
}

TEST_F(TextFileTest, AppendModeDoesNotCreateAMissingFile) {
  std::optional<RunFailure> failure =
      runToOutcome([&] { openTextForWriting(files_, 20, "21Line.trk", OpenMode::append); }).failure;
  expectFailure(failure, kFileNotFound, 20, full("21Line.trk"));
  EXPECT_FALSE(fs::exists("21Line.trk"));
}

TEST_F(TextFileTest, NewModeCreatesAndRefusesAnExistingFile) {
  RecordWriter writer = openTextForWriting(files_, 20, "21Line.trk", OpenMode::createExclusive);
  writer.writeLiteral("first run").finish();
  writer.close();
  EXPECT_EQ(readFile("21Line.trk"), "first run\r\n");

  std::optional<RunFailure> failure =
      runToOutcome([&] {
        openTextForWriting(files_, 20, "21Line.trk", OpenMode::createExclusive);
      }).failure;
  expectFailure(failure, kCannotOverwrite, 20, full("21Line.trk"));
  EXPECT_EQ(
      failure->line(),
      "railconv: severe (10): cannot overwrite existing file, unit 20, file " + full("21Line.trk"));
  // The refused open must leave the content of the first run untouched.
  EXPECT_EQ(readFile("21Line.trk"), "first run\r\n");
}

TEST_F(TextFileTest, ReadingLeavesTheFileUnchanged) {
  const std::string bytes = "Title\r\n 1 2 3\r\nlast";
  writeFile("rail.txt", bytes);
  // Trailing blanks are dropped for reading too, and the path in the unit and in the failure is
  // given without them.
  RecordReader reader = openTextForReading(files_, 10, "rail.txt  ");
  EXPECT_EQ(reader.unit().number, 10);
  EXPECT_EQ(reader.unit().path, full("rail.txt"));
  EXPECT_EQ(reader.readRow(), "Title");
  EXPECT_EQ(reader.readRow(), " 1 2 3");
  // The last row has no row end and still counts as a row. Reading past it with readRow is failure
  // 24, whereas readRowOrEnd returns an empty value.
  EXPECT_EQ(reader.readRow(), "last");
  std::optional<RunFailure> failure = runToOutcome([&] { reader.readRow(); }).failure;
  expectFailure(failure, kEndOfFile, 10, full("rail.txt"));
  EXPECT_EQ(failure->line(),
            "railconv: severe (24): end-of-file during read, unit 10, file " + full("rail.txt"));
  reader.close();
  EXPECT_EQ(readFile("rail.txt"), bytes);
}

TEST_F(TextFileTest, EveryReadingOfAnInputReadsTheFileFirstOpened) {
  writeFile("rail.txt", "first\nversion\n");
  RecordReader first = openTextForReading(files_, 10, "rail.txt");
  EXPECT_EQ(first.readRow(), "first");
  first.close();
  // An edited copy moved over the name, then the name removed: the run reads on what it
  // opened first, from its start each time.
  writeFile("edited.txt", "edited\n");
  fs::rename("edited.txt", "rail.txt");
  // The name now leads to the edited file and later to nothing. Looking it up again would give
  // "edited" or failure 29, so the reading has to go back to the file opened first.
  RecordReader second = openTextForReading(files_, 10, "rail.txt");
  EXPECT_EQ(second.readRow(), "first");
  second.close();
  fs::remove("rail.txt");
  RecordReader third = openTextForReading(files_, 10, "rail.txt");
  EXPECT_EQ(third.readRow(), "first");
  EXPECT_EQ(third.readRow(), "version");
  EXPECT_FALSE(third.readRowOrEnd().has_value());
}

// A later reading compares the file with what the first found: its size, its modification
// time, and its change time (which a rewrite moves even when it sets the first back).
TEST_F(TextFileTest, AReadingOfAFileChangedSinceTheFirstIsAnOpenFailure) {
  struct Case {
    const char* name;
    void (*change)();
  };
  const std::vector<Case> cases = {
      {"rewritten longer", [] { writeFile("rail.txt", "first\nversion\nand more\n"); }},
      {"rewritten at the same size", [] { writeFile("rail.txt", "FIRST\nversion\n"); }},
      {"rewritten with its modification time set back",
       [] {
         // The new text has the same 14 bytes and the modification time is put back below. What
         // still differs is the change time, which the system sets itself and utimensat cannot
         // restore.
         struct stat before {};
         ::stat("rail.txt", &before);
         writeFile("rail.txt", "FIRST\nversion\n");
         const timespec times[2] = {before.st_atim, before.st_mtim};
         ::utimensat(AT_FDCWD, "rail.txt", times, 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile("rail.txt", "first\nversion\n");
    // A new object for each case, because the fixture's one would still hold rail.txt as the
    // previous case first saw it.
    PosixFileSystem files;
    RecordReader first = openTextForReading(files, 10, "rail.txt");
    EXPECT_EQ(first.readRow(), "first");
    first.close();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // past the clock's next tick
    c.change();
    std::optional<RunFailure> failure =
        runToOutcome([&] { openTextForReading(files, 10, "rail.txt"); }).failure;
    // The changed file is refused with kOpenFailure, so a run does not mix rows from two versions
    // of its input.
    expectFailure(failure, kOpenFailure, 10, full("rail.txt"));
  }
}

TEST_F(TextFileTest, AppendingGoesOnlyToTheFileThisRunCreated) {
  struct Case {
    const char* name;
    void (*replace)();  // what happens to 21a.trk between its creation and the append
  };
  const std::vector<Case> cases = {
      {"a link to a file outside",
       [] {
         fs::remove("21a.trk");
         fs::create_symlink("../outside.txt", "21a.trk");
       }},
      {"another file moved over it",
       [] {
         writeFile("other.trk", "other\r\n");
         fs::rename("other.trk", "21a.trk");
       }},
      {"a link to its own content moved aside",
       [] {
         // The link leads to the very file that was created, so comparing the opened files alone
         // would find no difference. It is refused all the same, because the name itself is now a
         // link.
         fs::rename("21a.trk", "moved.trk");
         fs::create_symlink("moved.trk", "21a.trk");
       }},
      // The next three may get the inode number the removed file had.
      {"a FIFO without a reader",
       [] {
         // Opening a FIFO for writing normally waits for a reader. The append has to be refused
         // without getting stuck there.
         fs::remove("21a.trk");
         ::mkfifo("21a.trk", 0600);
       }},
      {"a folder",
       [] {
         fs::remove("21a.trk");
         fs::create_directory("21a.trk");
       }},
      {"removed", [] { fs::remove("21a.trk"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case works in a folder named after it, so "../outside.txt" stays inside the fixture's
    // folder and leftovers do not meet the next case.
    fs::create_directory(c.name);
    fs::current_path(folder_ / c.name);
    writeFile("../outside.txt", "outside\r\n");
    PosixFileSystem files;
    RecordWriter created = openTextForWriting(files, 20, "21a.trk", OpenMode::createExclusive);
    created.writeLiteral("H  header").finish();
    created.close();
    // An append to the untouched file has to succeed first. This shows that the later refusal is
    // caused by the replacement.
    RecordWriter same = openTextForWriting(files, 20, "21a.trk", OpenMode::append);
    same.writeLiteral("T  one").finish();
    same.close();
    c.replace();
    std::optional<RunFailure> failure =
        runToOutcome([&] { openTextForWriting(files, 20, "21a.trk", OpenMode::append); }).failure;
    // The number is kCannotOverwrite in each case. For names this object had not created, a
    // missing file would give kFileNotFound and a folder kOpenFailure, as the other tests show.
    expectFailure(failure, kCannotOverwrite, 20, (folder_ / c.name / "21a.trk").string());
    EXPECT_EQ(readFile("../outside.txt"), "outside\r\n");
    // The next case creates its folder relative to the current one, so the test has to step back
    // out.
    fs::current_path(folder_);
  }
}

TEST_F(TextFileTest, OpenRefusals) {
  writeFile("plain.txt", "x\n");
  fs::create_directory("folder");
  // 300 bytes are more than the 255 that common file systems allow for one name.
  const std::string longName(300, 'n');
  // An empty or blank name adds nothing to the path, so the failure shows the current folder
  // itself.
  const std::string current = folder_.string();
  struct Case {
    const char* name;
    std::string fileName;
    std::optional<OpenMode> mode;  // empty: opened for reading
    int number;
    std::string path;
  };
  // The names holding a NUL are built with an explicit length, 9 for "rail", NUL and ".txt".
  // Without it the string would end at "rail" and the case would turn into a missing file.
  const Case cases[] = {
      {"missing file for reading", "missing.txt", std::nullopt, kFileNotFound, full("missing.txt")},
      {"missing directory for reading", "nowhere/rail.txt", std::nullopt, kFileNotFound,
       full("nowhere/rail.txt")},
      {"missing directory, default mode", "nowhere/a.txt", OpenMode::truncate, kFileNotFound,
       full("nowhere/a.txt")},
      {"missing directory, append mode", "nowhere/a.trk", OpenMode::append, kFileNotFound,
       full("nowhere/a.trk")},
      {"missing directory, new mode", "nowhere/a.trk", OpenMode::createExclusive, kFileNotFound,
       full("nowhere/a.trk")},
      {"a file as a directory", "plain.txt/a.txt", std::nullopt, kFileNotFound,
       full("plain.txt/a.txt")},
      {"a file as a directory for writing", "plain.txt/a.txt", OpenMode::truncate, kFileNotFound,
       full("plain.txt/a.txt")},
      {"a directory as input", "folder", std::nullopt, kOpenFailure, full("folder")},
      {"a directory as input with a trailing slash", "folder/", std::nullopt, kOpenFailure,
       full("folder/")},
      {"a directory as output", "folder", OpenMode::truncate, kOpenFailure, full("folder")},
      {"a directory to append to", "folder", OpenMode::append, kOpenFailure, full("folder")},
      {"empty name for reading", "", std::nullopt, kBadFileName, current},
      {"blank name for reading", "      ", std::nullopt, kBadFileName, current},
      {"empty name for writing", "", OpenMode::truncate, kBadFileName, current},
      {"blank name, new mode", "   ", OpenMode::createExclusive, kBadFileName, current},
      {"NUL byte for reading", std::string("rail\0.txt", 9), std::nullopt, kBadFileName,
       full(std::string("rail\0.txt", 9))},
      {"NUL byte for writing", std::string("a\0b", 3), OpenMode::createExclusive, kBadFileName,
       full(std::string("a\0b", 3))},
      {"name too long for reading", longName, std::nullopt, kBadFileName, full(longName)},
      {"name too long for writing", longName, OpenMode::truncate, kBadFileName, full(longName)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<RunFailure> failure = runToOutcome([&] {
                                          if (c.mode) {
                                            openTextForWriting(files_, 20, c.fileName, *c.mode);
                                          } else {
                                            openTextForReading(files_, 10, c.fileName);
                                          }
                                        }).failure;
    // The unit follows the direction of the open, 20 for writing and 10 for reading, so a mix-up
    // of the two would show.
    expectFailure(failure, c.number, c.mode ? 20 : 10, c.path);
  }
  // Nothing was created by the refused opens.
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory is listed in no particular order, so the names are sorted before they are
  // compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"folder", "plain.txt"}));
}

TEST_F(TextFileTest, AccessDenied) {
  // Root may open the file in spite of its permissions, and the refusals expected below would not
  // come.
  if (::geteuid() == 0) GTEST_SKIP() << "access checks do not apply to root";
  writeFile("locked.txt", "x\n");
  fs::permissions("locked.txt", fs::perms::none);
  std::optional<RunFailure> reading =
      runToOutcome([&] { openTextForReading(files_, 10, "locked.txt"); }).failure;
  expectFailure(reading, kAccessDenied, 10, full("locked.txt"));
  std::optional<RunFailure> writing =
      runToOutcome([&] {
        openTextForWriting(files_, 20, "locked.txt", OpenMode::truncate);
      }).failure;
  expectFailure(writing, kAccessDenied, 20, full("locked.txt"));
}

// The number depends on the mode as well as on errno. EEXIST means kCannotOverwrite with
// createExclusive but kOpenFailure with truncate. ELOOP means kCannotOverwrite with append, where
// a link stands in place of the output, and kOpenFailure with truncate.
TEST(OpenFailureNumber, ErrnoValues) {
  struct Case {
    int error;
    OpenMode mode;
    int number;
  };
  const Case cases[] = {
      {EACCES, OpenMode::truncate, kAccessDenied},
      {EPERM, OpenMode::append, kAccessDenied},
      {ENOENT, OpenMode::truncate, kFileNotFound},
      {ENOTDIR, OpenMode::createExclusive, kFileNotFound},
      {ENAMETOOLONG, OpenMode::truncate, kBadFileName},
      {EINVAL, OpenMode::truncate, kBadFileName},
      {EILSEQ, OpenMode::truncate, kBadFileName},
      {EEXIST, OpenMode::createExclusive, kCannotOverwrite},
      {EEXIST, OpenMode::truncate, kOpenFailure},
      {EISDIR, OpenMode::truncate, kOpenFailure},
      {ELOOP, OpenMode::truncate, kOpenFailure},
      {ELOOP, OpenMode::append, kCannotOverwrite},
      {EMFILE, OpenMode::createExclusive, kOpenFailure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(openFailureNumber(c.error, c.mode), c.number);
  }
}

TEST_F(TextFileTest, SymlinkLoopIsOpenFailure) {
  // The link points to itself, so following it ends in ELOOP.
  fs::create_symlink("loop", "loop");
  std::optional<RunFailure> failure =
      runToOutcome([&] { openTextForReading(files_, 10, "loop"); }).failure;
  expectFailure(failure, kOpenFailure, 10, full("loop"));
}

// The refusal goes by the file and not by its name. A hard link shows this best: it has a name of
// its own and there is no link to resolve, yet writing through it would change the input.
TEST_F(TextFileTest, FileOpenedForReadingIsRefusedForWriting) {
  const std::string bytes = "Title\r\n 1 2 3 4 5 6 7\r\n";
  writeFile("rail.txt", bytes);
  fs::create_directory("sub");
  // The target is a full path because a relative one would be looked up from "sub".
  fs::create_symlink(folder_ / "rail.txt", "sub/link.txt");
  fs::create_hard_link("rail.txt", "hard.txt");
  // The reader stays open through the whole table, so its next row can show afterwards that the
  // refused opens did not disturb it.
  RecordReader reader = openTextForReading(files_, 10, "rail.txt");
  EXPECT_EQ(reader.readRow(), "Title");
  struct Case {
    const char* name;
    std::string fileName;
    OpenMode mode;
  };
  const Case cases[] = {
      {"same name, default mode", "rail.txt", OpenMode::truncate},
      {"same name, append mode", "rail.txt", OpenMode::append},
      {"same name, new mode", "rail.txt", OpenMode::createExclusive},
      {"other spelling", "sub/../././rail.txt", OpenMode::truncate},
      {"full path", full("rail.txt"), OpenMode::truncate},
      {"symlink", "sub/link.txt", OpenMode::truncate},
      {"symlink, append mode", "sub/link.txt", OpenMode::append},
      {"hard link", "hard.txt", OpenMode::truncate},
      {"hard link, append mode", "hard.txt", OpenMode::append},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<RunFailure> failure =
        runToOutcome([&] { openTextForWriting(files_, 20, c.fileName, c.mode); }).failure;
    // The path is that of the name as given. For a link it names the link and not rail.txt.
    expectFailure(failure, kCannotOverwrite, 20, fullPathInCurrentFolder(c.fileName));
    // Checked after each case because truncation would destroy the input at the open itself. The
    // refusal has to come before the file is emptied.
    EXPECT_EQ(readFile("rail.txt"), bytes);
  }
  // The input reads on undisturbed, and other files are written as usual.
  EXPECT_EQ(reader.readRow(), " 1 2 3 4 5 6 7");
  RecordWriter other = openTextForWriting(files_, 20, "station.pot", OpenMode::truncate);
  other.writeLiteral("ok").finish();
  other.close();
  EXPECT_EQ(readFile("station.pot"), "ok\r\n");
}

// /dev/full is a Linux device that accepts an open and fails each write for lack of space. The
// failure is expected at the first finish, without close, because a device gets its rows at once.
TEST_F(TextFileTest, FullDeviceIsWriteError) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  RecordWriter writer = openTextForWriting(files_, 20, "/dev/full", OpenMode::truncate);
  std::optional<RunFailure> failure =
      runToOutcome([&] { writer.writeLiteral("T").finish(); }).failure;
  expectFailure(failure, kWriteError, 20, "/dev/full");
}

TEST_F(TextFileTest, FullPathForMessages) {
  const fs::path parent = folder_.parent_path();
  struct Case {
    std::string name;
    std::string path;
  };
  // Normalised as the system would find the file...
  const Case normalised[] = {
      {"rail.txt", full("rail.txt")},
      {"./rail.txt", full("rail.txt")},
      {"a//b/./c.txt", full("a/b/c.txt")},
      {"../rail.txt", (parent / "rail.txt").string()},
      {"../../rail.txt", (parent.parent_path() / "rail.txt").string()},
      {"/data/rail.txt", "/data/rail.txt"},
      {"", folder_.string()},
  };
  for (const Case& c : normalised) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fullPathInCurrentFolder(c.name), c.path);
    // fs::absolute may refuse an empty path, so that name is checked against the table alone.
    if (!c.name.empty()) {
      // A second check against the standard library, which guards against a wrong entry in the
      // table.
      EXPECT_EQ(fullPathInCurrentFolder(c.name), fs::absolute(c.name).lexically_normal().string());
    }
  }
  // ...except past a ".." after a folder of the name, which may be a link: shown as opened.
  const Case asOpened[] = {
      {"sub/../rail.txt", (folder_ / "sub/../rail.txt").string()},
      {"../../x/../rail.txt", (folder_ / "../../x/../rail.txt").string()},
      {"/data/./set/../rail.txt", "/data/./set/../rail.txt"},
  };
  // Folding "sub/.." away would be wrong if sub were a link, since ".." then means the parent of
  // the link's target. Such a name is left entirely as typed, so even the "." in
  // "/data/./set/../rail.txt" stays.
  for (const Case& c : asOpened) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fullPathInCurrentFolder(c.name), c.path);
  }
  // A name of one part in a folder of any form: what taking both apart gives.
  for (const char* name : {"a.trk", "a b", ".hidden", "...", "a\\b", ".", "..", "x:y"}) {
    // Unlike a ".." inside the name, one inside the folder is folded: "/tmp/../run" with "a.trk"
    // gives "/run/a.trk". The names "." and ".." leave a trailing slash, so "/tmp/run" with "."
    // gives "/tmp/run/".
    for (const char* folder : {"/", "/tmp", "/tmp/run", "/tmp//run", "/tmp/./run", "/tmp/../run",
                               "/tmp/run/", "/tmp/run/.", "/tmp/run/..", "//tmp"}) {
      SCOPED_TRACE(std::string(folder) + " + " + name);
      EXPECT_EQ(fullPathForMessages(name, folder),
                (fs::path(folder) / name).lexically_normal().string());
    }
  }
}

TEST(HostNameFileSystem, OutputsGetTheirHostNamesAndInputsTheirTypedNames) {
  // 路線台帳（改）.txt in Shift-JIS and in UTF-8
  const std::string ledger = "\x98\x48\x90\xFC\x91\xE4\x92\xA0\x81\x69\x89\xFC\x81\x6A.txt";
  const std::string ledgerUtf8 =
      "\xE8\xB7\xAF\xE7\xB7\x9A\xE5\x8F\xB0\xE5\xB8\xB3\xEF\xBC\x88\xE6\x94\xB9\xEF\xBC\x89.txt";
  auto disk = std::make_unique<MemoryFileSystem>();
  // Taken before the move below hands the disk to `files`. The reference is good for as long as
  // `files` lives.
  MemoryFileSystem& memory = *disk;
  // Stored under the typed Shift-JIS bytes, so the input is found only if its name is not
  // converted.
  memory.files[ledger] = "typed\n";
  HostNameFileSystem files(std::move(disk), FileNameEncoding::utf8);
  RecordReader input = openTextForReading(files, 10, ledger);
  EXPECT_EQ(input.readRow(), "typed");
  EXPECT_EQ(input.unit().path, fullPathForMessages(ledger, files.currentDirectory()));

  RecordWriter output = openTextForWriting(files, 20, ledger + "  ", OpenMode::createExclusive);
  output.writeLiteral("1").finish();
  output.close();
  // The output is stored under the UTF-8 name with the trailing blanks gone. at() throws if no
  // file has that name.
  EXPECT_EQ(memory.files.at(ledgerUtf8), "1\r\n");
  std::optional<RunFailure> failure =
      runToOutcome([&] {
        openTextForWriting(files, 20, ledger, OpenMode::createExclusive);
      }).failure;
  ASSERT_TRUE(failure.has_value());
  // The second open meets the converted name, so the failure shows that name, the one under which
  // the file exists, and not the typed bytes.
  EXPECT_EQ(failure->path(), fullPathForMessages(ledgerUtf8, files.currentDirectory()));

  auto plainDisk = std::make_unique<MemoryFileSystem>();
  MemoryFileSystem& plain = *plainDisk;
  HostNameFileSystem asTheyAre(std::move(plainDisk), FileNameEncoding::shiftJis);
  // With the shiftJis encoding the name is not converted. The byte 0x80 stands for no character
  // and would become "_" under the file name rule, but here it has to arrive as it is.
  RecordWriter unchanged =
      openTextForWriting(asTheyAre, 20, "a\x80.trk", OpenMode::createExclusive);
  unchanged.close();
  EXPECT_EQ(plain.files.count("a\x80.trk"), 1u);
}

// Leading blanks and a trailing tab stay. A name made of blanks becomes empty, which OpenRefusals
// expects to end in kBadFileName.
TEST(TrimTrailingBlanks, OnlyTrailingBlanksGo) {
  EXPECT_EQ(trimTrailingBlanks("rail.txt   "), "rail.txt");
  EXPECT_EQ(trimTrailingBlanks("  my rail.txt "), "  my rail.txt");
  EXPECT_EQ(trimTrailingBlanks("rail.txt\t"), "rail.txt\t");
  EXPECT_EQ(trimTrailingBlanks("    "), "");
  EXPECT_EQ(trimTrailingBlanks(""), "");
}

}  // namespace
}  // namespace railconv

/*
 * Runs outside programs as child processes and turns what the GDAL tools print into rows and field
 * types that tests can compare. Both readers go through runTool, which hands back the exit status
 * without judging it; the readers throw on any status but 0, with the tool's error text. CSV
 * output is taken apart one record at a time, with a position that csvRecord moves forward and
 * readLayer passes back in. The scratch folder is independent of this and ties a temporary
 * directory to the lifetime of an object.
 */
#include "tests/gis/tool_run.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace railconv::gis_test {
namespace fs = std::filesystem;

ToolResult runTool(const std::vector<std::string>& argv, const std::string& input,
                   const fs::path& folder) {
  int in[2], out[2], err[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) throw std::runtime_error("pipe");
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    // The child has to drop its copy of in[1] above all: while a write end of its own standard
    // input stays open, it would never see the end of that input.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) ::close(fd);
    ::setenv("LC_ALL", "C.UTF-8", 1);
    // _exit skips the exit handlers and the buffered output that the child inherited from the test
    // process. Status 126 tells a bad folder from 127, a program that could not be started.
    if (!folder.empty() && ::chdir(folder.c_str()) != 0) ::_exit(126);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  size_t written = 0;
  // Without input the pipe is closed at once, so a tool that reads standard input sees its end
  // instead of waiting.
  if (input.empty()) ::close(in[1]);
  ToolResult result;
  bool inOpen = !input.empty(), outOpen = true, errOpen = true;
  // Both outputs are read as they arrive. Reading one to its end first could stall the child on
  // the other pipe once that is full.
  while (outOpen || errOpen) {
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    ::poll(fds, inOpen ? 3 : 2, -1);
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
      bool& open = i == 0 ? outOpen : errOpen;
      // A hang-up without data still has to be read: the read then returns 0, which is what marks
      // the stream as ended.
      if (!open || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n <= 0) {
        open = false;
      } else {
        (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
      }
    }
    if (inOpen && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = ::write(in[1], input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      if (n <= 0 || written == input.size()) {
        ::close(in[1]);
        inOpen = false;
      }
    }
  }
  // A child may close both outputs before it has taken its whole input, which leaves this end open
  // after the loop.
  if (inOpen) ::close(in[1]);
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A death by signal is reported the way shells do it: signal 9 gives 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

namespace {

// One CSV record as GDAL's CSV driver writes it: fields quoted when they hold a comma, a quote
// or a line end, quotes doubled.
std::vector<std::string> csvRecord(const std::string& text, size_t& at) {
  // `at` ends up behind the record's line end, ready for the next call. An empty line gives one
  // empty field, not none.
  std::vector<std::string> fields(1);
  bool quoted = false;
  while (at < text.size()) {
    char c = text[at++];
    if (quoted) {
      // A doubled quote stands for one quote and does not end the field: "a""b",c gives the fields
      // a"b and c.
      if (c == '"' && at < text.size() && text[at] == '"') {
        fields.back() += '"';
        ++at;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else if (c == '\r') {
      continue;
    } else if (c == '\n') {
      break;
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

}  // namespace

LayerRows readLayer(const fs::path& dataSet, const std::string& layer, const std::string& where) {
  std::vector<std::string> argv{"ogr2ogr",
                                "-f",
                                "CSV",
                                "/vsistdout/",
                                dataSet.string(),
                                layer,
                                "-lco",
                                "GEOMETRY=AS_WKT",
                                "-lco",
                                "LINEFORMAT=LF",
                                "-dim",
                                "XY"};
  // The arguments reach the tool without a shell, so blanks and quotes in the condition need no
  // escaping.
  if (!where.empty()) {
    argv.push_back("-where");
    argv.push_back(where);
  }
  ToolResult result = runTool(argv);
  if (result.status != 0) throw std::runtime_error("ogr2ogr: " + result.err);
  LayerRows rows;
  size_t at = 0;
  if (at < result.out.size()) rows.header = csvRecord(result.out, at);
  while (at < result.out.size()) {
    std::vector<std::string> fields = csvRecord(result.out, at);
    std::map<std::string, std::string> row;
    for (size_t i = 0; i < rows.header.size() && i < fields.size(); ++i) {
      row[rows.header[i]] = fields[i];
    }
    rows.rows.push_back(row);
  }
  return rows;
}

std::map<std::string, std::string> fieldTypes(const fs::path& dataSet, const std::string& layer) {
  ToolResult result = runTool({"ogrinfo", "-so", "-nocount", dataSet.string(), layer});
  if (result.status != 0) throw std::runtime_error("ogrinfo: " + result.err);
  std::map<std::string, std::string> types;
  std::istringstream lines(result.out);
  std::string line;
  while (std::getline(lines, line)) {
    size_t colon = line.find(": ");
    size_t paren = line.rfind(" (");
    if (colon == std::string::npos || paren == std::string::npos || paren < colon) continue;
    // "Layer name: x", "Extent: (a, b) - (c, d)" and such are no fields.
    if (line.find(' ') < colon || line.starts_with("Extent")) continue;
    // For "name: String (60.0)" the colon is at 4 and the last " (" at 12, so the name is 4
    // characters long and the type is the 6 characters from position 6.
    types[line.substr(0, colon)] = line.substr(colon + 2, paren - colon - 2);
  }
  return types;
}

ScratchFolder::ScratchFolder() {
  // mkdtemp replaces the six X in place, so it needs a writable string.
  std::string pattern = (fs::temp_directory_path() / "railconv-gis-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::vector<std::string> ScratchFolder::names() const {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // A directory iterator gives its entries in no particular order.
  std::sort(names.begin(), names.end());
  return names;
}

std::string readFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  // A path that cannot be opened gives an empty string, the same as an empty file.
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace railconv::gis_test

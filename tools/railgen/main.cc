// railgen: writes railway data files for railconv, either the small bundled sample or a
// seeded network of national extent at a chosen scale.
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "tools/railgen/figures.h"
#include "tools/railgen/national.h"
#include "tools/railgen/railway_file.h"
#include "tools/railgen/sample.h"

namespace {

// Status 2 means the command line was refused; status 1 means no good output was made, either
// because the network broke a limit or because the write failed.
constexpr int kUsageStatus = 2;
constexpr int kWriteStatus = 1;

constexpr std::string_view kUsage =
    "usage: railgen --seed N --scale S [--out FILE] [--summary]\n"
    "       railgen --sample [--out FILE] [--summary]\n"
    "  --seed N     seed of the network (an unsigned integer)\n"
    "  --scale S    size, 0 < S <= 1; 1.0 is national scale (about 73,000 links)\n"
    "  --dense-lines F  the share F (0 to 1, default 0) of lines whose every link\n"
    "               has the full 500 points\n"
    "  --noise M    lines drawn as hand-digitised: a point about every M metres\n"
    "               (up to 500 a link), each a few metres off the line\n"
    "  --sample     the small bundled sample instead of a generated network\n"
    "  --out FILE   write to FILE instead of standard output\n"
    "  --summary    print the figures of the file on standard error\n";

// Seed and scale are optional so that parseOptions can tell an option that was not given from one
// given any value. An empty `out` stands for standard output.
struct Options {
  std::optional<std::uint64_t> seed;
  std::optional<double> scale;
  double denseLines = 0;
  double noiseSpacing = 0;
  bool sample = false;
  bool summary = false;
  std::string out;
};

[[noreturn]] void failUsage(const std::string& message) {
  std::cerr << "railgen: " << message << "\n" << kUsage;
  std::exit(kUsageStatus);
}

// Every seed up to the largest 64-bit value is valid, so overflow can only be told by errno, which
// has to be cleared first. The minus sign is refused by hand because strtoull would accept "-1"
// and wrap it to a huge number.
std::uint64_t parseSeed(const char* text) {
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || text[0] == '-') {
    failUsage(std::string("bad seed: ") + text);
  }
  return value;
}

double parseScale(const char* text) {
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text, &end);
  // Written as !(value > 0) so that "nan", which strtod accepts, is refused too: a NaN fails every
  // comparison.
  if (errno != 0 || end == text || *end != '\0' || !(value > 0) || value > railgen::kLargestScale) {
    failUsage(std::string("scale must be a number above 0 and at most 1: ") + text);
  }
  return value;
}

Options parseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Takes the next argument and moves the loop's own `i`, so the loop does not read that value
    // as an option: with --seed at 1 it returns argv[2] and the loop goes on at 3. `arg` still
    // names the option in the error message.
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) failUsage(std::string(arg) + " needs a value");
      return argv[++i];
    };
    if (arg == "--seed") {
      options.seed = parseSeed(value());
    } else if (arg == "--scale") {
      options.scale = parseScale(value());
    } else if (arg == "--dense-lines") {
      const char* text = value();
      char* end = nullptr;
      options.denseLines = std::strtod(text, &end);
      // The range test is negated as a whole so that NaN fails it; infinity falls outside the
      // range.
      if (end == text || *end != '\0' || !(options.denseLines >= 0 && options.denseLines <= 1)) {
        failUsage(std::string("--dense-lines takes a share from 0 to 1: ") + text);
      }
    } else if (arg == "--noise") {
      const char* text = value();
      char* end = nullptr;
      options.noiseSpacing = std::strtod(text, &end);
      // A spacing of 0 means no noise but is refused here, so the only way to have it is to leave
      // the option out.
      if (end == text || *end != '\0' ||
          !(options.noiseSpacing >= 1 && options.noiseSpacing <= 10000)) {
        failUsage(std::string("--noise takes a spacing in metres from 1 to 10000: ") + text);
      }
    } else if (arg == "--out") {
      options.out = value();
    } else if (arg == "--sample") {
      options.sample = true;
    } else if (arg == "--summary") {
      options.summary = true;
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      std::exit(0);
    } else {
      failUsage("unknown argument " + std::string(arg));
    }
  }
  // Checked after the loop so that the order of the arguments does not matter. When this passes
  // without --sample, both seed and scale are set, which main relies on when it dereferences them.
  if (options.sample && (options.seed || options.scale)) {
    failUsage("--sample takes no --seed or --scale");
  }
  if (!options.sample && (!options.seed || !options.scale)) {
    failUsage("--seed and --scale are both needed");
  }
  return options;
}

bool writeBytes(const std::string& bytes, const std::string& path) {
  if (path.empty()) {
    // The flush is part of the test because fwrite may only have filled the buffer; a full disk or
    // closed pipe can show up as late as here.
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
           std::fflush(stdout) == 0;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing before the test lets a failure of the last flush count. A failed open or write has
  // already set the stream's state, so the one test at the end covers all three steps.
  file.close();
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = parseOptions(argc, argv);
  const auto started = std::chrono::steady_clock::now();
  const railgen::Network network =
      options.sample ? railgen::sampleNetwork()
                     : railgen::generateNational(*options.seed, *options.scale, options.denseLines,
                                                 options.noiseSpacing);
  // The limits are checked before the output is opened, so a network that breaks one leaves an
  // existing file untouched.
  const railgen::NetworkFigures figures = railgen::measure(network);
  const std::string breach = railgen::limitBreach(figures);
  if (!breach.empty()) {
    std::cerr << "railgen: internal fault, the network has " << breach << "\n";
    return kWriteStatus;
  }
  const std::string bytes = railgen::formatRailwayFile(network);
  if (!writeBytes(bytes, options.out)) {
    std::cerr << "railgen: cannot write " << (options.out.empty() ? "standard output" : options.out)
              << ": " << std::strerror(errno) << "\n";
    return kWriteStatus;
  }
  if (options.summary) {
    // The time covers generating, measuring, formatting and writing. The figures go to standard
    // error so that they never mix with data sent to standard output.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cerr << railgen::describe(figures) << "bytes                   " << bytes.size() << "\n"
              << "seconds                 " << seconds << "\n";
  }
  return 0;
}

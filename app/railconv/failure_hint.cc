#include "app/railconv/failure_hint.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "messages/messages.h"

namespace railconv {
namespace {

constexpr std::string_view kRowEnd = "\r\n";
constexpr size_t kBytesLookedAt = 4096;

bool isContinuationByte(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// True when the bytes hold at least one character of three or more bytes in UTF-8 (as
// Japanese is) and no byte that UTF-8 rules out; the last character may be cut off.
bool isJapaneseUtf8(std::string_view bytes) {
  bool wide = false;
  for (size_t i = 0; i < bytes.size();) {
    unsigned char lead = static_cast<unsigned char>(bytes[i]);
    size_t length = lead < 0x80             ? 1
                    : (lead & 0xE0) == 0xC0 ? 2
                    : (lead & 0xF0) == 0xE0 ? 3
                    : (lead & 0xF8) == 0xF0 ? 4
                                            : 0;
    if (length == 0) return false;
    for (size_t k = 1; k < length; ++k) {
      if (i + k == bytes.size()) return wide || length >= 3;
      if (!isContinuationByte(static_cast<unsigned char>(bytes[i + k]))) return false;
    }
    wide = wide || length >= 3;
    i += length;
  }
  return wide;
}

// A table: its first two lines hold two commas or more each (a railway data file's title may
// hold commas; its counts row never does).
bool looksLikeCsv(std::string_view bytes) {
  size_t end = bytes.find('\n');
  if (end == std::string_view::npos) return false;
  std::string_view first = bytes.substr(0, end);
  std::string_view rest = bytes.substr(end + 1);
  std::string_view second = rest.substr(0, rest.find('\n'));
  auto commas = [](std::string_view line) { return std::count(line.begin(), line.end(), ','); };
  return commas(first) >= 2 && commas(second) >= 2;
}

std::string looksText(FileLooks looks) {
  switch (looks) {
    case FileLooks::zipArchive:
      return tr("a zip archive: unpack it and give the text file inside");
    case FileLooks::geoJson:
      return tr("a GeoJSON file, which railconv-export writes and railconv does not read");
    case FileLooks::csv:
      return tr(
          "a CSV file: railconv reads the fixed-column text itself, not a table made "
          "from it");
    case FileLooks::utf8Text:
      return tr(
          "text in UTF-8: the data was saved in another character set; use the file as "
          "it came, or convert it back (iconv -f UTF-8 -t SHIFT_JIS)");
    case FileLooks::unknown:
      break;
  }
  return "";
}

// Translators: the program's name, then the hint.
std::string hintLine(const HintFacts& facts, const std::string& text) {
  return formatText(tr("%1$s: hint: %2$s"), {facts.program, text}) + std::string(kRowEnd);
}

// A railway data file that cannot be read to its end: most often another file given in its
// place, told by its first bytes; otherwise what the failure itself says of the file.
std::string readingHint(const RunFailure& failure, const HintFacts& facts) {
  FileLooks looks = whatFileLooksLike(facts.firstBytes);
  if (looks != FileLooks::unknown) {
    return hintLine(
        facts,
        formatText(tr("this does not look like a railway data file in Shift-JIS; it looks like %s"),
                   {looksText(looks)}));
  }
  if (failure.number() == kEndOfFile) {
    return hintLine(facts, tr("the file ends before the counts in its header say it should: it "
                              "may be cut short; get the whole file again"));
  }
  return hintLine(
      facts, tr("a field that must hold a number holds something else: the file is not a railway "
                "data file in Shift-JIS, or it is damaged or cut short"));
}

bool isReadingFailure(const RunFailure& failure) {
  return (failure.number() == kConversionError || failure.number() == kEndOfFile) &&
         failure.unit() == kRailwayDataUnit;
}

// The name as it was looked up: its file name in its folder, or the folder that is not there.
std::string notFoundText(const RunFailure& failure, const HintFacts& facts) {
  const std::filesystem::path path(failure.path());
  const std::string folder = pathAsShown(path.parent_path().string());
  if (!facts.folderExists) {
    return formatText(tr("there is no folder %1$s (the name \"%2$s\" was looked up from %3$s); "
                         "check the path's spelling, or type the file's full path"),
                      {folder, pathAsShown(facts.typedName), pathAsShown(facts.workingFolder)});
  }
  return formatText(tr("no file is named \"%1$s\" in the folder %2$s (the name \"%3$s\" was "
                       "looked up from %4$s); check its spelling, or type the file's full path"),
                    {pathAsShown(path.filename().string()), folder, pathAsShown(facts.typedName),
                     pathAsShown(facts.workingFolder)});
}

std::string systemReason(int systemError) {
  if (systemError == 0) return tr("the system gave no reason");
  return std::strerror(systemError);
}

}  // namespace

FileLooks whatFileLooksLike(std::string_view firstBytes) {
  std::string_view bytes = firstBytes.substr(0, kBytesLookedAt);
  if (bytes.starts_with("PK\x03\x04") || bytes.starts_with("PK\x05\x06")) {
    return FileLooks::zipArchive;
  }
  constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
  bool marked = bytes.starts_with(byteOrderMark);
  if (marked) bytes.remove_prefix(byteOrderMark.size());
  size_t start = bytes.find_first_not_of(" \t\r\n");
  if (start != std::string_view::npos && bytes[start] == '{' &&
      bytes.find("\"type\"") != std::string_view::npos) {
    return FileLooks::geoJson;
  }
  if (looksLikeCsv(bytes)) return FileLooks::csv;
  if (marked || isJapaneseUtf8(bytes)) return FileLooks::utf8Text;
  return FileLooks::unknown;
}

std::string failureHint(const RunFailure& failure, const HintFacts& facts) {
  switch (failure.number()) {
    case kFileNotFound:
      return hintLine(facts, notFoundText(failure, facts));
    case kConversionError:
    case kEndOfFile:
      return isReadingFailure(failure) ? readingHint(failure, facts) : "";
    case kCannotOverwrite:
      return hintLine(
          facts, tr("railconv never overwrites a file, and this folder already holds one of that "
                    "name, most likely from an earlier run; run it again in a new, empty folder"));
    case kWriteError:
      return hintLine(facts, formatText(tr("the file could not be written: %s; make room on the "
                                           "disk (or use another) and run again in a new folder"),
                                        {systemReason(failure.systemError())}));
    case kAccessDenied:
      return hintLine(
          facts,
          formatText(
              tr("permission denied on %1$s: check that you may read the railway data file and "
                 "write in the folder %2$s (ls -l shows who may), or run in a folder of your own"),
              {pathAsShown(failure.path()), pathAsShown(facts.workingFolder)}));
    default:
      break;
  }
  return "";
}

HintFacts hintFactsOf(const RunFailure& failure, FileSystem& files, std::string_view typedName) {
  HintFacts facts;
  facts.typedName = std::string(trimTrailingBlanks(typedName));
  facts.workingFolder = files.currentDirectory();
  // Told missing only when it is not there at all; what cannot be looked at counts as there.
  std::error_code ignored;
  const std::filesystem::path folder = std::filesystem::path(failure.path()).parent_path();
  facts.folderExists = folder.empty() || std::filesystem::status(folder, ignored).type() !=
                                             std::filesystem::file_type::not_found;
  if (!isReadingFailure(failure)) return facts;
  // Read again from the start; what cannot be read leaves the facts without it.
  runToOutcome([&] {
    std::unique_ptr<ByteSource> source =
        files.openForReading(UnitId{kRailwayDataUnit, failure.path()}, facts.typedName);
    std::string bytes(kBytesLookedAt, '\0');
    size_t got = 0;
    while (got < bytes.size()) {
      size_t more = 0;
      if (!source->read(bytes.data() + got, bytes.size() - got, more) || more == 0) break;
      got += more;
    }
    bytes.resize(got);
    facts.firstBytes = std::move(bytes);
  });
  return facts;
}

}  // namespace railconv

/*
 * Turns the counts and route choices reported by the load pass and the network walk into
 * fixed-column console rows. Each row is put together on the shared record writer and closed with
 * finish(). walkBegins has to come before trackFileCreated, which looks up route names through the
 * run pointer stored there.
 */
#include "app/railconv/console_report.h"

#include <string_view>

#include "textio/shift_jis.h"

namespace railconv {
namespace {

// Spelled as Shift-JIS bytes, so the label does not depend on the encoding this source is saved
// in.
constexpr std::string_view kStationCountText =
    "\x89\x77\x83\x66\x81\x5B\x83\x5E\x8F\x6F\x97\xCD";  // 駅データ出力
constexpr std::string_view kUnnamedStationsText =
    "\x91\xE4\x92\xA0\x82\xC9\x96\xB3\x8B\x4C\x8D\xDA\x82\xCC\x83\x6D\x81\x5B\x83\x68\x83\x66"
    "\x81\x5B\x83\x5E";  // 台帳に無記載のノードデータ
constexpr std::string_view kUnnamedRoutesText = "\x96\xB3\x96\xBC\x98\x48\x90\xFC:";  // 無名路線:
constexpr size_t kNameField = 30;
constexpr std::string_view kNameFieldBlanks = "                              ";
// With fewer blanks, substr would pad short and shift the column after the field.
static_assert(kNameFieldBlanks.size() == kNameField);

// The first 30 bytes of a name, a blank standing in for each byte of a two-byte character
// that the field would cut in half.
void writeConsoleNameField(RecordWriter& console, const Name60& name) {
  // If a two-byte character fills bytes 30 and 31, whole is 29 and one blank follows, keeping the
  // field at 30 bytes.
  size_t whole = wholeCharacterPrefix(view(name), kNameField);
  console.writeLiteral(view(name).substr(0, whole));
  console.writeLiteral(kNameFieldBlanks.substr(0, kNameField - whole));
}

}  // namespace

void ConsoleReport::linksLoaded(int32_t linkCount) {
  console_.writeLiteral("LINK DATA:").writeIntField(linkCount, 5).finish();
}

void ConsoleReport::walkBegins(const RunContext& run, Datum) {
  // Only the address is kept, so the context must outlive the trackFileCreated calls.
  run_ = &run;
}

void ConsoleReport::stationsEnd(const StationCounts& counts) {
  console_.writeIntField(counts.stationCount, 5).writeLiteral(kStationCountText).finish();
  // Five skipped columns match the count's width above, so both labels start in the same column.
  console_.skipColumns(5)
      .writeLiteral(kUnnamedStationsText)
      .writeIntField(counts.unnamedCount, 5)
      .finish();
}

void ConsoleReport::trackFileCreated(const TrackFile& file) {
  const RouteChoice& routes = file.routes;
  console_.writeIntField(routes.fileRoute, 5)
      .skipColumns(1)
      .writeIntField(routes.lineRoute, 5)
      .skipColumns(1);
  writeConsoleNameField(console_, run_->routes.entry(routes.fileRoute).name);
  writeConsoleNameField(console_, run_->routes.entry(routes.lineRoute).name);
  console_.finish();
}

void ConsoleReport::linesEnd(const LineCounts& counts) {
  console_.writeLiteral("LINE DATA:").writeIntField(counts.lineRecordCount, 5).finish();
  console_.writeLiteral(kUnnamedRoutesText).writeIntField(counts.unnamedCount, 5).finish();
}

void ConsoleReport::capacityStop(const CapacityLimit& limit) {
  writeListRow(console_, limit.text, limit.value);
}

}  // namespace railconv

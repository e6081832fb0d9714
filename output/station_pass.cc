/*
 * Reads the railway data file from its start through the node section and writes one point line
 * for each node marked as a station. Each station code is looked up in the ledger; an absent code
 * is appended there first, so the label can come from the ledger in either case. The reader is
 * kept in the run context, positioned after the node rows, and the header extents stored here tell
 * a later reader how many link and line rows follow.
 */
#include "output/station_pass.h"

#include "input/capacities.h"
#include "textio/shift_jis.h"

namespace railconv {
namespace {

constexpr char kSeparator = '\'';
constexpr size_t kLabelLimit = 56;
constexpr std::string_view kUnnamedStation = "\x96\xB3\x96\xBC\x89\x77";  // 無名駅
constexpr std::string_view kStationCountText =
    "\x89\x77\x83\x66\x81\x5B\x83\x5E\x8F\x6F\x97\xCD";  // 駅データ出力
constexpr std::string_view kUnnamedStationsText =
    "\x91\xE4\x92\xA0\x82\xC9\x96\xB3\x8B\x4C\x8D\xDA\x82\xCC\x83\x6D\x81\x5B\x83\x68\x83\x66"
    "\x81\x5B\x83\x5E";  // 台帳に無記載のノードデータ

void writeDatumLine(RunContext& run, RecordWriter& file) {
  if (run.datumIsWgs84) {
    file.writeLiteral("DAT=WGS84").finish();
    return;
  }
  file.writeLiteral("DAT=Tokyo mean/Bessel ").noAdvance().finish();
  file.writeLiteral("1841/739.845/0.10037485/-146/507/681").finish();
}

void writeCoordinate(RecordWriter& file, int32_t v) {
  // Worked example: 5025678 gives 139 degrees (5004000), leaving 21678; 36 minutes (21600) leave
  // 78, which is 7 seconds and 8 tenths, written 139'36'07'8.
  int32_t degrees = v / 36000;
  int32_t minutes = (v - 36000 * degrees) / 600;
  int32_t rest = v - 36000 * degrees - 600 * minutes;
  int32_t seconds = rest / 10;
  int32_t tenths = rest - 10 * seconds;
  char separator[] = {kSeparator, '\0'};
  file.writeZeroPaddedInt(degrees, 3, 3)
      .writeLiteral(separator)
      .writeZeroPaddedInt(minutes, 2, 2)
      .writeLiteral(separator)
      .writeZeroPaddedInt(seconds, 2, 2)
      .writeLiteral(separator)
      .writeIntField(tenths, 1);
}

void writeStationLine(RecordWriter& file, std::string_view label, const NodeRecord& node) {
  file.writeLiteral("ORD=POI/tex=").writeLiteral(label).writeLiteral("/ido=");
  writeCoordinate(file, node.nodeLat);
  file.writeLiteral("/kei=");
  writeCoordinate(file, node.nodeLon);
  file.writeLiteral("/alt=-1/col=12/pda=01-JAN-95/pti=00:00:00").finish();
}

StationEntry unnamedStation(int64_t code) {
  StationEntry station;
  station.code = code;
  // Code 123 becomes "0000000123" followed by the marker.
  writeInternal(station.name, [code](RecordWriter& name) {
    name.writeZeroPaddedInt(code, 10, 10).writeLiteral(kUnnamedStation);
  });
  return station;
}

int32_t findOrAddStation(RunContext& run, int64_t code, int32_t& unnamedCount, RecordWriter& file) {
  // An appended station is found by later nodes with the same code, so unnamedCount counts
  // distinct codes, not nodes.
  if (std::optional<int32_t> found = run.stations.findFirst(code)) return *found;
  // The check comes before the append, so the ledger does not grow past NNST; the number reported
  // is the size that would have been needed.
  if (run.stations.count() >= NNST) {
    file.close();  // what was written stays, and a refused write still counts
    stopAtCapacity(run, "nst over NNST", run.stations.count() + 1);
  }
  ++unnamedCount;
  return run.stations.add(unnamedStation(code));
}

void writeStationCountRows(RunContext& run, int32_t unnamedCount) {
  run.console.writeIntField(run.stations.count(), 5).writeLiteral(kStationCountText).finish();
  run.console.skipColumns(5)
      .writeLiteral(kUnnamedStationsText)
      .stopIfNoItems()
      .writeIntField(unnamedCount, 5)
      .finish();
}

}  // namespace

std::string_view stationLabel(const Name60& name) {
  // The cut at 56 bytes may fall inside a two-byte character; the next step drops such a leading
  // half.
  std::string_view label = textBeforeFirstBlank(name).substr(0, kLabelLimit);
  return label.substr(0, wholeCharacterPrefix(label, label.size()));
}

std::string coordinateText(int32_t tenthsOfArcSecond) {
  std::string text;
  {
    RecordWriter writer(std::make_unique<StringSink>(text), UnitId{});
    writeCoordinate(writer, tenthsOfArcSecond);
    writer.noAdvance().finish();
  }
  return text;
}

void runStationPass(RunContext& run) {
  run.railwayData.emplace(openTextForReading(run.files, kRailwayDataUnit, run.inputFileName));
  RecordReader& reader = *run.railwayData;
  RecordWriter file = openText(run.files, kPointFileUnit, "station.pot", OpenMode::defaultMode);
  writeDatumLine(run, file);
  readTitle(reader);
  // The ledger counts stay those of the load pass; the section extents are read afresh.
  HeaderCounts header = run.header;
  // Reading into a copy keeps the route and station counts in run.header from being overwritten;
  // just the three row extents are taken over.
  readHeader(reader, header);
  run.header.nodeRows = header.nodeRows;
  run.header.linkRows = header.linkRows;
  run.header.lineRows = header.lineRows;

  int32_t unnamedCount = 0;
  for (int32_t i = 0; i < run.header.nodeRows; ++i) {
    NodeRecord node = readNodeRecord(reader);
    // The row is already consumed here, so skipping a node keeps the reader in step.
    if (node.isStation == 0) continue;
    int32_t index = findOrAddStation(run, node.stationCode, unnamedCount, file);
    writeStationLine(file, stationLabel(run.stations.entry(index).name), node);
  }
  // The loop may have appended stations, so the header count is brought level with the ledger.
  run.header.stationCount = run.stations.count();
  // Every row of the file is out before the counts are shown.
  file.flush();
  writeStationCountRows(run, unnamedCount);
  closeText(file);
}

}  // namespace railconv

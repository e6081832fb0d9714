// The hot functions of a national-scale run: integer fields, row reading, the fixed-point
// writer, the point rows of the load pass and those of the track files.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "input/railway_records.h"
#include "input/route_name.h"
#include "output/track_file.h"
#include "textio/fields.h"
#include "textio/number_format.h"
#include "textio/record_reader.h"
#include "textio/record_writer.h"

namespace railconv {
namespace {

std::vector<int32_t> randomCoordinates(size_t count) {
  // The fixed seed repeats the same values from run to run, so timings can be compared. They span
  // 864,000 to 5,256,000, which divided by 36000 is 24 to 146 degrees.
  std::mt19937 random(42);
  std::uniform_int_distribution<int32_t> tenths(24 * 36000, 146 * 36000);
  std::vector<int32_t> values(count);
  for (int32_t& v : values) v = tenths(random);
  return values;
}

std::string pointRows(size_t rows) {
  // Each row is ten fields of 8 columns, 80 bytes, and its line end. No value has more than 7
  // digits, so a blank stays before each number and the columns hold.
  std::vector<int32_t> values = randomCoordinates(rows * 10);
  std::string text;
  char field[16];
  for (size_t r = 0; r < rows; ++r) {
    for (size_t p = 0; p < 10; ++p) {
      std::snprintf(field, sizeof field, "%8d", values[r * 10 + p]);
      text += field;
    }
    text += "\r\n";
  }
  return text;
}

void BM_ReadIntField(benchmark::State& state) {
  std::string row = pointRows(1);
  for (auto _ : state) {
    int64_t sum = 0;
    for (size_t column = 0; column < 80; column += 8) {
      // The value is taken without a check: pointRows fills every one of the ten fields with a
      // number.
      sum += *readIntField(row, column, 8, IntTarget::int32).value;
    }
    // Without a use of the sum the compiler could drop the whole loop.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_ReadIntField);

void BM_ReadPointRows(benchmark::State& state) {
  std::string text = pointRows(10000);
  for (auto _ : state) {
    // A reader uses up its source, so each iteration builds a new one, and the time includes that.
    RecordReader reader(std::make_unique<StringSource>(text), UnitId{10, "bench"});
    int64_t sum = 0;
    while (std::optional<std::string_view> row = reader.readRowOrEnd()) {
      FieldCursor cursor(*row, reader);
      for (int i = 0; i < 10; ++i) sum += cursor.readInt32(8);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadPointRows);

void BM_AppendFixed(benchmark::State& state) {
  std::vector<int32_t> values = randomCoordinates(4096);
  std::string out;
  for (auto _ : state) {
    // clear() leaves the string's memory in place, so after the first iteration the appends are
    // timed without its growth.
    out.clear();
    for (int32_t v : values) appendFixed(out, v / 36000.0, 11, 7);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_AppendFixed);

void BM_AppendFixedByPrintf(benchmark::State& state) {
  std::vector<int32_t> values = randomCoordinates(4096);
  std::string out;
  for (auto _ : state) {
    out.clear();
    // The same values, width and decimals as in BM_AppendFixed, so the two results set the writers
    // side by side. The widest value, 146.0000000, fills the 11 columns exactly.
    for (int32_t v : values) appendFixedByPrintf(out, v / 36000.0, 11, 7);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_AppendFixedByPrintf);

void BM_WritePointRows(benchmark::State& state) {
  std::vector<int32_t> values = randomCoordinates(8192);
  std::string sinkBytes;
  for (auto _ : state) {
    sinkBytes.clear();
    RecordWriter writer(std::make_unique<StringSink>(sinkBytes), UnitId{20, "bench"});
    // Two values make one row, so 8192 values give 4096 rows, the count reported as items.
    for (size_t i = 0; i + 1 < values.size(); i += 2) {
      writer.writeLiteral("T  N")
          .writeFixed(values[i] / 36000.0, 10, 7)
          .writeLiteral(" E")
          .writeFixed(static_cast<float>(values[i + 1] / 36000.0), 11, 7)
          .finish();
    }
    writer.close();
    benchmark::DoNotOptimize(sinkBytes.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size() / 2));
}
BENCHMARK(BM_WritePointRows);

// The point rows of a track file as the walk writes them: laid out in place, a segment at a time.
void BM_WriteSegment(benchmark::State& state) {
  std::vector<int32_t> values = randomCoordinates(8192);
  std::vector<Point> points;
  // The pair goes in swapped: BM_WritePointRows writes values[i] after N and values[i + 1] after
  // E. The points are the same there and here, and so is their number, 4096.
  for (size_t i = 0; i + 1 < values.size(); i += 2) points.push_back({values[i + 1], values[i]});
  Name60 name;
  name.fill(' ');
  std::string sinkBytes;
  for (auto _ : state) {
    sinkBytes.clear();
    RecordWriter writer(std::make_unique<StringSink>(sinkBytes), UnitId{20, "bench"});
    writeSegment(writer, name, 1, points);
    writer.close();
    benchmark::DoNotOptimize(sinkBytes.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_WriteSegment);

// The point rows of the load pass: five points to a row, each field as one word.
void BM_ReadLinkPoints(benchmark::State& state) {
  // 10,000 rows of ten fields hold 50,000 points. At 500 points a link takes 100 rows, so 100
  // links read the text exactly to its end and none stops within a row.
  const int32_t pointsPerLink = 500;
  std::string text = pointRows(10000);
  for (auto _ : state) {
    RecordReader reader(std::make_unique<StringSource>(text), UnitId{10, "bench"});
    std::vector<Point> points;
    points.reserve(50000);
    for (int link = 0; link < 50000 / pointsPerLink; ++link) {
      readLinkPoints(reader, pointsPerLink, points);
    }
    benchmark::DoNotOptimize(points.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadLinkPoints);

void BM_CleanRouteName(benchmark::State& state) {
  Name60 field;
  field.fill(' ');
  std::string_view text =
      "\x93\x8C\x8B\x9E \x83\x81\x83\x67\x83\x8D\x81\x40\x8B\xE2\x8D\xC0\x90\xFC";
  // The text is shorter than the field; the blanks filled in before stay behind it.
  std::copy(text.begin(), text.end(), field.begin());
  for (auto _ : state) benchmark::DoNotOptimize(cleanRouteName(field, 1));
}
BENCHMARK(BM_CleanRouteName);

}  // namespace
}  // namespace railconv

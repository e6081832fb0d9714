/*
 * Writes the table of a split export's parts through GDAL's CSV driver, and reads the part names
 * back as plain text lines. Both directions share one list of columns: it makes the header when
 * writing, and when reading a file counts as an index only if its first line matches that list.
 * Writing reports refusals from GDAL and from the write guard as ExportFailure, while reading
 * answers with nothing.
 */
#include "gis/split_index.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <fstream>
#include <new>

#include "features/export_failure.h"
#include "gis/gdal_messages.h"
#include "gis/guarded_files.h"
#include "messages/messages.h"

namespace railconv {
namespace {

[[noreturn]] void failIndex(const GdalMessages& messages, const std::string& fallback) {
  // Want of memory is passed on as such, ahead of any message that GDAL left about it.
  if (messages.outOfMemory()) throw std::bad_alloc();
  throw ExportFailure(kOutputRefusedStatus,
                      formatText(tr("GDAL: %s"), {std::string(kSplitIndexName) + ": " +
                                                  messages.failure(fallback)}));
}

struct Column {
  const char* name;
  OGRFieldType type;
};

// The order is the header's order, and "file" has to stay first because splitIndexParts takes the
// text before the first comma. A changed name or order makes indexes already on disk unrecognised.
constexpr Column kColumns[] = {
    {"file", OFTString},
    {"holds", OFTString},
    {"stations", OFTInteger64},
    {"routes", OFTInteger64},
    {"lines", OFTInteger64},
    {"links", OFTInteger64},
    {"track_points", OFTInteger64},
    {"bytes", OFTInteger64},
    {"note", OFTString},
};

}  // namespace

void writeSplitIndex(const std::filesystem::path& folder, const std::vector<IndexRow>& rows) {
  // Declared before the dataset, so that both still exist when the dataset closes, also on a
  // throw.
  GdalMessages messages;
  WriteGuard guard;
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("CSV");
  if (driver == nullptr) failIndex(messages, tr("no driver named CSV"));
  const std::string path = guard.guardedPath(folder / kSplitIndexName);
  GDALDatasetUniquePtr data(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
  if (!data) failIndex(messages, tr("the driver did not create it"));
  // Numbers bare, a text quoted only where it holds a comma or a quote.
  char** options = nullptr;
  // The call may move the list, so its result has to replace the pointer.
  options = CSLSetNameValue(options, "STRING_QUOTING", "IF_NEEDED");
  OGRLayer* layer = data->CreateLayer("index", nullptr, wkbNone, options);
  CSLDestroy(options);
  if (layer == nullptr) failIndex(messages, tr("the layer was not created"));
  for (const Column& column : kColumns) {
    OGRFieldDefn field(column.name, column.type);
    if (layer->CreateField(&field) != OGRERR_NONE)
      failIndex(messages, tr("a field was not created"));
  }
  for (const IndexRow& row : rows) {
    OGRFeature feature(layer->GetLayerDefn());
    feature.SetField("file", row.file.c_str());
    feature.SetField("holds", row.holds.c_str());
    feature.SetField("stations", static_cast<GIntBig>(row.stations));
    feature.SetField("routes", static_cast<GIntBig>(row.routes));
    feature.SetField("lines", static_cast<GIntBig>(row.lines));
    feature.SetField("links", static_cast<GIntBig>(row.links));
    feature.SetField("track_points", static_cast<GIntBig>(row.trackPoints));
    feature.SetField("bytes", static_cast<GIntBig>(row.bytes));
    feature.SetField("note", row.note.c_str());
    if (layer->CreateFeature(&feature) != OGRERR_NONE)
      failIndex(messages, tr("a row was not written"));
  }
  // Closing writes out what is still buffered, so a failure may show only now; both tests below
  // have to come after it.
  data.reset();
  if (messages.failed()) failIndex(messages, "");
  if (std::optional<std::string> failure = guard.failure()) {
    throw ExportFailure(kOutputRefusedStatus, *failure);
  }
}

std::optional<std::set<std::string>> splitIndexParts(const std::filesystem::path& folder) {
  std::ifstream index(folder / kSplitIndexName);
  std::string header;
  // A missing, unreadable or empty file is no index.
  if (!index || !std::getline(index, header)) return std::nullopt;
  // getline leaves the "\r" of a CRLF line end, which would spoil the comparison.
  if (!header.empty() && header.back() == '\r') header.pop_back();
  std::string columns;
  std::string earlier;  // without bytes
  for (const Column& column : kColumns) {
    columns += (columns.empty() ? "" : ",") + std::string(column.name);
    // The older header runs straight from "track_points" to "note".
    if (std::string_view(column.name) != "bytes")
      earlier += (earlier.empty() ? "" : ",") + std::string(column.name);
  }
  if (header != columns && header != earlier) return std::nullopt;
  std::set<std::string> parts;
  for (std::string row; std::getline(index, row);) {
    // A row "a.shp,operator 21,3" gives "a.shp"; a row without a comma is taken whole.
    std::string file = row.substr(0, row.find(','));
    // A quoted name loses its quotes; the size test keeps a lone quote from counting as both ends.
    if (file.size() >= 2 && file.front() == '"' && file.back() == '"')
      file = file.substr(1, file.size() - 2);
    if (!file.empty()) parts.insert(file);
  }
  return parts;
}

}  // namespace railconv

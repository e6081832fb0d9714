// Which format a name or an extension stands for, and where a project format plugs in.
#include "gis/export_formats.h"

#include <gtest/gtest.h>

namespace railconv::gis_test {
namespace {

// An empty driver in the table means that no format may be found. Case does not matter in an
// extension, and a name that ends in a slash or consists of the extension alone chooses nothing.
TEST(FormatCatalog, ExtensionsChooseTheDriver) {
  FormatCatalog catalog({});
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"net.gpkg", "GPKG"},
      {"dir/NET.GPKG", "GPKG"},
      {"net.geojson", "GeoJSON"},
      {"net.json", "GeoJSON"},
      {"net.geojsonl", "GeoJSONSeq"},
      {"net.kml", "KML"},  // GDAL's own driver streams the placemarks
      {"net.gpx", "GPX"},
      {"net.shp", "ESRI Shapefile"},
      {"net.fgb", "FlatGeobuf"},
      {"net.csv", "CSV"},
      {"net.txt", ""},
      {"net", ""},
      {"net.gpkg/", ""},
      {".gpkg", ""},
  };
  for (const auto& [output, driver] : cases) {
    // The optional is tested before its name is read, so a missing format compares as the empty
    // string and a wrong match shows up by name.
    std::optional<ExportFormat> format = catalog.byOutputName(output);
    EXPECT_EQ(format ? format->name : "", driver) << output;
  }
}

// Names match in any case, and the format found carries GDAL's own spelling: esri shapefile gives
// ESRI Shapefile.
TEST(FormatCatalog, NamesAreGdalDriversThatCreateFiles) {
  FormatCatalog catalog({});
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"gpkg", "GPKG"},     {"esri shapefile", "ESRI Shapefile"}, {"FlatGeobuf", "FlatGeobuf"},
      {"ESRIJSON", ""},  // reads only
      {"Memory", ""},    // no files
      {"GTiff", ""},     // raster
      {"NoSuchDriver", ""},
  };
  for (const auto& [name, driver] : cases) {
    std::optional<ExportFormat> format = catalog.byName(name);
    EXPECT_EQ(format ? format->name : "", driver) << name;
  }
}

TEST(FormatCatalog, KnowsFolderAndWgs84OnlyFormats) {
  FormatCatalog catalog({});
  // Options left as they are stand for all layers; the second set asks for routes only. Whether a
  // folder is written depends on this choice as well as on the format.
  WriteOptions all;
  WriteOptions one;
  one.layers = {NetworkLayer::routes};
  struct Case {
    std::string name;
    bool folderOfAll;
    bool wgs84Only;
  };
  for (const Case& c :
       {Case{"GPKG", false, false}, Case{"KML", false, true}, Case{"LIBKML", false, true},
        Case{"GPX", false, true}, Case{"ESRI Shapefile", true, false}, Case{"GeoJSON", false, true},
        Case{"GeoJSONSeq", false, true}, Case{"FlatGeobuf", true, false},
        Case{"CSV", true, false}}) {
    std::optional<ExportFormat> format = catalog.byName(c.name);
    // Fatal, because the checks below dereference the format.
    ASSERT_TRUE(format) << c.name;
    EXPECT_EQ(writesFolderFor(*format, all, "net"), c.folderOfAll) << c.name;
    // One layer: the layer's file itself, named with its extension.
    EXPECT_FALSE(writesFolderFor(*format, one, "net." + format->use.layerFileExtension)) << c.name;
    // Without the layer file's extension the driver makes a folder of it.
    EXPECT_EQ(writesFolderFor(*format, one, "net"), c.folderOfAll) << c.name;
    // This belongs to the format alone, whatever layers are chosen: GeoJSON is bound to WGS84
    // while CSV is not.
    EXPECT_EQ(format->use.wgs84Only, c.wgs84Only) << c.name;
  }
}

TEST(FormatCatalog, AProjectFormatTakesItsNameAndExtensions) {
  // Declared before the catalog because the factory holds a reference to it, and copies of the
  // format share that one flag.
  bool made = false;
  // The factory returns no writer; the test needs only the sign that it was called.
  ExportFormat svg{"SVG", "the network drawn", {".svg"}, {}, [&made](const WriteOptions&) {
                     made = true;
                     return std::unique_ptr<NetworkWriter>();
                   }};
  FormatCatalog catalog({svg});
  std::optional<ExportFormat> byName = catalog.byName("svg");
  ASSERT_TRUE(byName);
  EXPECT_FALSE(byName->writtenByGdal()) << "GDAL's SVG driver reads only; ours takes the name";
  // The extension was registered as .svg and is found from .SVG.
  std::optional<ExportFormat> byExtension = catalog.byOutputName("map.SVG");
  ASSERT_TRUE(byExtension);
  EXPECT_EQ(byExtension->name, "SVG");
  // Calling the factory through the format that the lookup returned shows that the catalog hands
  // on the project's own function. The null writer is dropped.
  byExtension->makeWriter(WriteOptions{});
  EXPECT_TRUE(made);

  std::string listing = catalog.listing();
  // Name and extension each fill a column of 18 characters after an indent of two, so SVG is
  // followed by 15 spaces and .svg by 14.
  EXPECT_NE(listing.find("  SVG               .svg              the network drawn\n"),
            std::string::npos)
      << listing;
  // GDAL's formats stay listed beside the project's, in the same columns. The leading line break
  // makes sure that the row starts a line.
  EXPECT_NE(listing.find("\n  GPKG              .gpkg             GeoPackage\n"), std::string::npos)
      << listing;
  EXPECT_EQ(listing.find("ESRIJSON"), std::string::npos) << "a reader only is not listed";
}

}  // namespace
}  // namespace railconv::gis_test

// The map formats as railconv-export finds them: by name, by extension and in --formats; and
// the manual page's list of formats against the format table.
#include "app/railconv-export/map_formats.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gis/export_formats.h"
#include "map/map_writer.h"

namespace railconv {
namespace {

TEST(MapFormats, SvgAndHtmlAreTheProjectsOwnAndFollowTheirExtensions) {
  const FormatCatalog catalog(mapFormats());
  const std::pair<std::string_view, std::string_view> outputs[] = {
      {"map.svg", "SVG"}, {"MAP.SVG", "SVG"}, {"map.html", "HTML"}, {"dir/map.htm", "HTML"}};
  for (auto [output, name] : outputs) {
    std::optional<ExportFormat> format = catalog.byOutputName(output);
    ASSERT_TRUE(format.has_value()) << output;
    EXPECT_EQ(format->name, name) << output;
    EXPECT_FALSE(format->writtenByGdal()) << output;
    EXPECT_FALSE(format->use.wgs84Only) << output << ": --crs native draws the input's datum";
    EXPECT_FALSE(format->writesFolder()) << output;
  }
  ASSERT_TRUE(catalog.byName("html").has_value());
  EXPECT_EQ(catalog.byName("svg")->name, "SVG");
  std::string listing = catalog.listing();
  EXPECT_NE(listing.find("SVG"), std::string::npos);
  EXPECT_NE(listing.find(".html .htm"), std::string::npos);
}

// The name is built from the EPSG code and the operation that led to it. With an empty operation
// the "by" part is left out entirely, as for coordinates that were not transformed.
TEST(MapFormats, TheTitleLineNamesTheOutputCrs) {
  EXPECT_EQ(mapCrsName({4326, "EPSG:15484"}), "WGS 84 (EPSG:4326) by EPSG:15484");
  EXPECT_EQ(mapCrsName({4326, ""}), "WGS 84 (EPSG:4326)");
  EXPECT_EQ(mapCrsName({4301, ""}), "Tokyo datum (EPSG:4301)");
}

// The manual page as one line of text: roff's line breaks and its font requests between words
// are of no account to the list.
std::string manualText() {
  std::ifstream in(RAILCONV_EXPORT_MANUAL);
  std::stringstream whole;
  whole << in.rdbuf();
  std::string text;
  std::string line;
  while (std::getline(whole, line)) {
    for (std::string_view request : {".BR ", ".B "}) {
      if (line.starts_with(request)) line.erase(0, request.size());
    }
    text += line + ' ';
  }
  return text;
}

// The text between `from` and the next `to` after it; empty when either is missing.
std::string between(const std::string& text, std::string_view from, std::string_view to) {
  size_t begin = text.find(from);
  if (begin == std::string::npos) return "";
  begin += from.size();
  size_t end = text.find(to, begin);
  return end == std::string::npos ? "" : text.substr(begin, end - begin);
}

TEST(FormatTable, TheManualPageListsEveryFormatAndItsExtensions) {
  const std::string manual = manualText();
  ASSERT_FALSE(manual.empty()) << RAILCONV_EXPORT_MANUAL;
  // -f: "the GDAL vector drivers that can take the network (GPKG, ..., where this GDAL has
  // them), or one of the formats this program draws itself (SVG, HTML)".
  std::string listed = between(manual, "can take the network (", ", where this GDAL has them)") +
                       ", " + between(manual, "draws itself (", ")");
  std::vector<std::string> names = gdalFormatNames();
  for (const ExportFormat& own : mapFormats()) names.push_back(own.name);
  std::string expected;
  for (const std::string& name : names) expected += (expected.empty() ? "" : ", ") + name;
  EXPECT_EQ(listed, expected);

  // Without -f: "the extension of OUTPUT decides: .gpkg GPKG, ..." for every extension.
  const std::string byExtension = between(manual, "decides: ", "An unknown name or extension");
  ASSERT_FALSE(byExtension.empty());
  const FormatCatalog catalog(mapFormats());
  for (const std::string& name : names) {
    std::optional<ExportFormat> format = catalog.byName(name);
    if (!format) continue;  // a driver this GDAL lacks
    for (const std::string& extension : format->extensions) {
      size_t at = byExtension.find(extension + " ");
      ASSERT_NE(at, std::string::npos) << extension;
      EXPECT_NE(byExtension.find(name, at), std::string::npos) << extension << " " << name;
    }
  }
}

}  // namespace
}  // namespace railconv

// The map formats as railconv-export finds them: by name, by extension and in --formats.
#include "app/map_formats.h"

#include <gtest/gtest.h>

#include "app/export_formats.h"

namespace railconv {
namespace {

// Looks each format up the way an export does, first by the output's name and then by a typed
// format name. Both lookups ignore case: MAP.SVG finds SVG and "html" finds HTML.
TEST(MapFormats, SvgAndHtmlAreTheProjectsOwnAndFollowTheirExtensions) {
  const FormatCatalog catalog(exportProjectFormats());
  // HTML answers to two extensions, and the folder part of dir/map.htm plays no role in the match.
  const std::pair<std::string_view, std::string_view> outputs[] = {
      {"map.svg", "SVG"}, {"MAP.SVG", "SVG"}, {"map.html", "HTML"}, {"dir/map.htm", "HTML"}};
  for (auto [output, name] : outputs) {
    std::optional<ExportFormat> format = catalog.byOutputName(output);
    ASSERT_TRUE(format.has_value()) << output;
    EXPECT_EQ(format->name, name) << output;
    EXPECT_FALSE(format->writtenByGdal) << output;
    EXPECT_FALSE(format->wgs84Only) << output << ": --crs native draws the input's datum";
    EXPECT_FALSE(format->writesFolder) << output;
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

}  // namespace
}  // namespace railconv

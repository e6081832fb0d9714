/*
 * Describes the build without GDAL, in which the map formats are the whole format table and the
 * texts speak of maps alone.
 */
#include "app/railconv-export/export_build.h"
#include "app/railconv-export/map_formats.h"

namespace railconv {

ExportBuild exportBuild() {
  ExportBuild build;
  // Nothing is added to these rows, so --help leaves out an option with a misfit text that no map
  // takes, and formatMisfit answers such an option by saying that this build lacks the formats for
  // it.
  build.formats = mapFormats();
  build.about = trLater(
      "Draws the railway network of a railway data file, as railconv reads it, as a\n"
      "map on WGS84: an SVG picture or an offline HTML page of the stations and the\n"
      "routes (one per track file railconv writes); --check reports on the data.\n");
  build.formatsHelp = trLater("list the formats of this build and exit");
  build.formatsHeading = trLater(
      "Formats (-f NAME, or OUTPUT's extension), with the layers each holds and the\n"
      "options that only they take:\n");
  build.formatsNote = kNoGdalFormatsNote;
  build.exitStatus = trLater(
      "Exit status: 0 when the map is complete, 1 when the railway data file exceeds\n"
      "a capacity limit, 2 for a usage error, 3 when OUTPUT exists and is not\n"
      "replaced, 4 when the file system refused the output, 5 with --strict for a\n"
      "position that no coordinate system holds, otherwise railconv's failure number\n"
      "for the railway data file (9, 10, 24, 29, 30, 38, 41, 43, 64). See README.txt.\n");
  return build;
}

}  // namespace railconv

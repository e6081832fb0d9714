/*
 * Describes the build that is linked with GDAL: its format rows, and the English texts that --help
 * puts around the options and the formats. The texts are only marked with trLater here, and
 * exportHelpText passes them through tr when it puts the help together. export_build_maps.cc
 * defines the same exportBuild(), so a program links one of the two.
 */
#include "app/railconv-export/export_build.h"
#include "app/railconv-export/map_formats.h"
#include "gis/export_formats.h"

namespace railconv {

ExportBuild exportBuild() {
  ExportBuild build;
  build.formats = gdalFormatRows();
  // The maps follow GDAL's rows, and --help lists the formats in this order. Each row is moved,
  // not copied.
  for (ExportFormat& own : mapFormats()) build.formats.push_back(std::move(own));
  build.about = trLater(
      "Exports the railway network of a railway data file, as railconv reads it, to a\n"
      "GIS or GPS format through GDAL: the layers stations, routes (one feature per\n"
      "track file railconv writes), lines and links, on WGS84 by default.\n");
  // Takes the place of the --formats row's own help text when exportHelpText shows that row.
  build.formatsHelp = trLater("list the formats this GDAL has and exit");
  build.formatsHeading = trLater(
      "Formats (-f NAME, or OUTPUT's extension), with the layers each holds and the\n"
      "options that only some formats take (--formats lists those this GDAL has):\n");
  build.formatsNote = trLater(
      "GeoJSON and GeoJSONSeq are one RFC 7946 file holding the chosen layers, each\n"
      "feature with a `layer` property. Shapefile, FlatGeobuf and CSV hold one layer a\n"
      "file: OUTPUT is a folder with one file (set) per layer, or with one layer\n"
      "chosen and OUTPUT named with its extension (routes.shp) that file. GPX gets\n"
      "the stations as waypoints and the routes as tracks. SVG (.svg) and HTML (.html)\n"
      "are maps of the network drawn by railconv-export itself: a picture, and an\n"
      "offline page with pan, zoom, search and a card for what is clicked.\n"
      "\n"
      "GDAL itself reads railway data files, track files and station.pot through the\n"
      "plugin ogr_Railway.so (the driver Railway) that comes with railconv-export:\n"
      "QGIS, ogrinfo and ogr2ogr open them once GDAL finds it in its plugin folder or\n"
      "in GDAL_DRIVER_PATH (make install prints the line to use).\n");
  // The statuses of --check are left out here: exportHelpText puts them in a paragraph of its own
  // just before this one.
  build.exitStatus = trLater(
      "Exit status: 0 when the export is complete, 1 when the railway data file\n"
      "exceeds a capacity limit, 2 for a usage error, 3 when OUTPUT exists and is not\n"
      "replaced, 4 when GDAL, PROJ or the file system refused the output, 5 with\n"
      "--strict for a position that no coordinate system holds, 128 + N when\n"
      "interrupted by signal N, otherwise railconv's failure number for the\n"
      "railway data file (9, 10, 24, 29, 30, 38, 41, 43, 64). See railconv-export(1).\n");
  return build;
}

}  // namespace railconv

// Runs the GIS tools that read an export (ogrinfo, ogr2ogr, cs2cs, gpsbabel, python3) and
// collects what they print, so that the tests judge the outputs by clients nobody here wrote.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace railconv::gis_test {

struct ToolResult {
  std::string out;
  std::string err;
  int status = -1;
};

// Runs `argv` (argv[0] looked up in PATH) with `input` on standard input, in the C.UTF-8
// locale, in `folder` (the current one when empty).
ToolResult runTool(const std::vector<std::string>& argv, const std::string& input = "",
                   const std::filesystem::path& folder = {});

// A layer read back through `ogr2ogr -f CSV`: its header and rows, geometry as 2D WKT in column
// "WKT" (the CSV driver's name for it); only the features that `where` (OGR SQL) selects when
// it is given.
struct LayerRows {
  std::vector<std::string> header;
  std::vector<std::map<std::string, std::string>> rows;
};
LayerRows readLayer(const std::filesystem::path& dataSet, const std::string& layer,
                    const std::string& where = "");

// The "name: Type (w.p)" lines of `ogrinfo -so` for a layer, as name -> type.
std::map<std::string, std::string> fieldTypes(const std::filesystem::path& dataSet,
                                              const std::string& layer);

// A fresh folder, removed with its contents at the end of the test.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // The names directly in the folder, sorted.
  std::vector<std::string> names() const;

 private:
  std::filesystem::path path_;
};

std::string readFileBytes(const std::filesystem::path& path);

}  // namespace railconv::gis_test

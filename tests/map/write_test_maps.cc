// Writes the hand-built networks as map pictures and pages for the browser tests:
// sendai.svg, sendai.html, hostile.svg, hostile.html and outlier.html in the folder it is
// given.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "map/html_map.h"
#include "map/svg_map.h"
#include "tests/support/hand_built_features.h"

namespace {

bool writeFile(const std::string& path, const std::string& bytes) {
  // Binary mode keeps line feeds as they are on Windows too, so the file holds exactly the
  // rendered bytes.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
  // Closing writes out what is still buffered, so a full disk shows in the stream's state before
  // it is tested.
  file.close();
  if (file) return true;
  std::cerr << "write_test_maps: cannot write " << path << "\n";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_test_maps FOLDER\n";
    // Wrong use gives 2, a failed write 1.
    return 2;
  }
  const std::string folder = argv[1];
  railconv::MapOptions sendai;
  sendai.title = "sendai.txt";
  railconv::MapOptions hostile;
  // The names and the track file of the hostile network use the values 1 to 3, so a 4 would point
  // to the title.
  hostile.title = "\"><script>window.pwned=4</script>";
  // The chain stops at the first file that fails and does not render the rest. The folder must
  // exist, since opening a file does not create it.
  bool written = writeFile(folder + "/sendai.svg",
                           railconv::renderSvgMap(railconv::sendaiNetwork(), sendai)) &&
                 writeFile(folder + "/sendai.html",
                           railconv::renderHtmlMap(railconv::sendaiNetwork(), sendai)) &&
                 writeFile(folder + "/hostile.svg",
                           railconv::renderSvgMap(railconv::hostileNetwork(), hostile)) &&
                 writeFile(folder + "/hostile.html",
                           railconv::renderHtmlMap(railconv::hostileNetwork(), hostile)) &&
                 writeFile(folder + "/outlier.html",
                           railconv::renderHtmlMap(railconv::outlierNetwork(), sendai));
  return written ? 0 : 1;
}

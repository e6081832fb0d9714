// What the caller chooses about a map: its pixel size, its title and its language.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "map/map_problems.h"
#include "messages/messages.h"

namespace railconv {

struct MapSize {
  int width = 1600;
  int height = 1000;
};

struct MapOptions {
  MapSize size;
  std::string title;  // UTF-8; the caller's choice, usually the railway data file's name
  // What the positions are on, as the title line names it ("WGS 84"); empty: the features'
  // datum.
  std::string crsName;
  // The data check's findings, for the page's problems layer; none: no layer.
  MapProblems problems;
  // The railway data file whose check fills `problems` when the page is drawn; empty: none.
  std::string problemsFrom;
  // The language of every text the map shows but the data's own.
  Language language = Language::english;
};

// The smallest and largest side a map may have, in pixels.
constexpr int kMinMapSide = 200;
constexpr int kMaxMapSide = 16000;

// Reads "WxH" (for example "1600x1000"); nothing when the text is not two whole numbers
// between kMinMapSide and kMaxMapSide joined by "x".
std::optional<MapSize> parseMapSize(std::string_view text);

}  // namespace railconv

// The content of one railway data file, held as plain records before it is written.
// Coordinates are in tenths of an arc-second (36000 per degree); text is Shift-JIS bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace railgen {

// Limits of the converter that reads these files; a generated file stays within them,
// counting the stations and routes that the converter appends for unknown codes.
inline constexpr int kMaxLinks = 73809;
inline constexpr int kMaxPointsPerLink = 500;
inline constexpr int kMaxStations = 35745;
inline constexpr int kMaxRoutes = 7720;
inline constexpr int kMaxReferencesPerLine = 1500;

inline constexpr int kTenthsPerDegree = 36000;

struct GeoPoint {
  std::int32_t lon = 0;
  std::int32_t lat = 0;
};

struct Node {
  std::int32_t id = 0;
  GeoPoint position;
  std::int32_t stationFlag = 0;  // 0: plain node; 1: station; 2: station at a line end
  std::int64_t stationCode = 0;  // written as a blank field for a plain node
  std::int32_t prefecture = 0;   // 1 to 47
  std::int32_t linkEnds = 0;     // links that start or end at the node
  std::int32_t elevation = 0;    // metres
  std::int32_t lineSerial = 0;   // the line that brought the node
};

struct Link {
  std::int32_t keyA = 0;  // start node id
  std::int32_t keyB = 0;  // end node id
  std::int32_t serial = 0;
  std::int32_t lengthMetres = 0;
  std::int32_t tracks = 1;
  std::int64_t routeCode = 0;
  std::size_t firstPoint = 0;  // index into Network::points
  std::int32_t pointCount = 0;
};

struct Reference {
  std::int64_t keyA = 0;
  std::int64_t keyB = 0;
  std::int32_t tracks = 1;
};

struct Line {
  std::int32_t serial = 0;
  std::int32_t firstNode = 0;
  std::int32_t lastNode = 0;
  std::int32_t stationCount = 0;
  std::int32_t lengthMetres = 0;
  std::int32_t flag = 1;  // 0: the converter writes no track for the line
  std::int64_t routeCode = 0;
  std::size_t firstReference = 0;  // index into Network::references
  std::int32_t referenceCount = 0;
};

struct Station {
  std::int64_t code = 0;
  std::int32_t prefecture = 0;
  std::string name;  // at most 60 bytes
};

struct Route {
  std::int64_t code = 0;
  std::int32_t operatorNumber = 0;
  std::int32_t kind = 0;  // 1 and 2 are JR routes
  std::string name;       // at most 58 bytes
};

struct Network {
  std::string title;  // one list-directed word: no blank, comma, slash or quote
  std::vector<Node> nodes;
  std::vector<Link> links;
  std::vector<GeoPoint> points;
  std::vector<Line> lines;
  std::vector<Reference> references;
  std::vector<Station> stations;
  std::vector<Route> routes;
};

}  // namespace railgen

/*
 * Draws hand-built networks as an SVG picture and as an HTML page, then searches the text that
 * comes out for what must and must not be there. Small helpers cut out a route's element, the
 * numbers of a path or the texts of a group by plain string search, so they depend on the exact
 * spelling and attribute order of the output. The networks hold their names in Shift_JIS, while
 * the expected strings are UTF-8, so the checks cover that conversion too. What the page keeps
 * compressed is unpacked with pageDataJson before it is searched.
 */
#include "map/svg_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "features/route_style.h"
#include "map/html_map.h"
#include "tests/map/page_data.h"
#include "tests/support/hand_built_features.h"

namespace railconv {
namespace {

// The opening tag of the route path with this code, up to its closing tag.
std::string routeElement(const std::string& svg, int64_t code) {
  // The mark of an outlier carries data-code as well, but with data-lon after it; asking for
  // data-kind finds the route's own path.
  size_t at = svg.find("data-code=\"" + std::to_string(code) + "\" data-kind");
  if (at == std::string::npos) return "";
  size_t start = svg.rfind("<path", at);
  // The 7 is the length of the closing tag, so the element comes back whole, with its title
  // inside.
  return svg.substr(start, svg.find("</path>", at) + 7 - start);
}

// The numbers of path data such as "M1 2l0.5-3 4 5".
std::vector<double> numbersIn(const std::string& pathData) {
  std::vector<double> numbers;
  size_t at = 0;
  // A minus sign starts a number and also ends the one before it, so "0.5-3" gives 0.5 and -3.
  // Other numbers need a separator between them, and exponents are not understood. After the last
  // number the end is npos: substr then takes the rest, and the next search from npos finds
  // nothing and ends the loop.
  while ((at = pathData.find_first_of("-0123456789.", at)) != std::string::npos) {
    size_t end = pathData.find_first_not_of("0123456789.", at + 1);
    numbers.push_back(std::stod(pathData.substr(at, end - at)));
    at = end;
  }
  return numbers;
}

MapOptions optionsTitled(std::string title) {
  MapOptions options;
  options.title = std::move(title);
  return options;
}

TEST(SvgMap, EveryRouteInTheColourOfItsClassWithItsNameCodeKindAndTrackFile) {
  std::string svg = renderSvgMap(sendaiNetwork(), optionsTitled("sample.txt"));
  const std::tuple<int64_t, std::string_view, std::string_view> routes[] = {
      {1130100, "jr",
       "\xEF\xBC\xAA\xEF\xBC\xB2\xE4\xBB\x99\xE5\xB1\xB1\xE7\xB7\x9A"},  // ＪＲ仙山線
      {2210100, "k3",
       "\xE5\x9C\xB0\xE4\xB8\x8B\xE9\x89\x84\xE5\x8D\x97\xE5\x8C\x97\xE7\xB7\x9A"},  // 地下鉄南北線
      {3310100, "k4", "\xE4\xBB\x99\xE5\x8F\xB0\xE5\xB8\x82\xE9\x9B\xBB"},           // 仙台市電
      {4410100, "k6",
       "\xE5\xAE\xAE\xE5\x9F\x8E\xE4\xBA\xA4\xE9\x80\x9A\xE7\xB7\x9A"},  // 宮城交通線
      {21000305, "un",
       "21000305\xE7\x84\xA1\xE5\x90\x8D\xE8\xB7\xAF\xE7\xB7\x9A"},  // 21000305無名路線
  };
  // The values are sought inside the route's own element, so a name or class that landed on
  // another route does not pass.
  for (auto [code, cssClass, name] : routes) {
    std::string element = routeElement(svg, code);
    ASSERT_FALSE(element.empty()) << code;
    EXPECT_NE(element.find("class=\"r " + std::string(cssClass) + "\""), std::string::npos) << code;
    EXPECT_NE(element.find("<title>" + std::string(name) + "</title>"), std::string::npos) << code;
    // The closing quote is left out because the file name goes on after the code.
    EXPECT_NE(element.find("data-file=\"" + std::to_string(code)), std::string::npos) << code;
    EXPECT_NE(element.find(" d=\"M"), std::string::npos) << code;
  }
  // The JR route's two segments continue each other: one run, one move.
  std::string jr = routeElement(svg, 1130100);
  // Counts over the whole element, title and attributes included, which works only while none of
  // them holds a capital M.
  EXPECT_EQ(std::count(jr.begin(), jr.end(), 'M'), 1);
  // The style sheet must have a rule for every class, also for those this network does not draw,
  // such as kind 5.
  for (const RouteStyle& style : routeStyles()) {
    EXPECT_NE(svg.find("." + std::string(style.cssClass) + "{stroke:" + std::string(style.colour)),
              std::string::npos)
        << style.label;
  }
}

TEST(SvgMap, TitleCountsLegendStationsAndFurniture) {
  std::string svg = renderSvgMap(sendaiNetwork(), optionsTitled("sample.txt"));
  // Searching backwards from position 0 can match only at the start, so this is a test of the
  // prefix.
  EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
  EXPECT_NE(svg.find("<title>sample.txt</title>"), std::string::npos);
  EXPECT_NE(svg.find("5 stations (1 unnamed) \xC2\xB7 5 routes (1 unnamed) \xC2\xB7 WGS 84"),
            std::string::npos);
  // Legend: the classes drawn (no "other kinds", no kind 5 in the ledger) and both dots.
  for (std::string_view label : {"JR (kinds 1, 2)", "kind 3", "kind 4", "kind 6", "unnamed route",
                                 ">station<", "unnamed station"}) {
    // ">station<" has its brackets because the bare word would also be found within "unnamed
    // station".
    EXPECT_NE(svg.find(label), std::string::npos) << label;
  }
  EXPECT_EQ(svg.find("other kinds"), std::string::npos);
  // The network does have a route of kind 5, but it is outside the ledger and so counts as
  // unnamed; kind 5 must not get a legend entry from it.
  EXPECT_EQ(svg.find(">kind 5<"), std::string::npos);
  // The unnamed station, fourth in file order, is marked; the others are bare.
  size_t stations = svg.find("<g id=\"stations\">");
  ASSERT_NE(stations, std::string::npos);
  size_t unnamed = svg.find("<path class=\"u\" d=\"M", stations);
  // One tag opens the group, then three stations have two elements each with a start and an end
  // tag: 1 + 3 * 2 * 2 = 13. An extra attribute would not change the count, an extra element
  // would.
  EXPECT_EQ(std::count(svg.begin() + stations, svg.begin() + unnamed, '<'), 1 + 3 * 2 * 2)
      << "three stations (path, title and their ends) before it";
  // 20 is the length of the text matched above, so the search starts behind that station and finds
  // a second one if there is any.
  EXPECT_EQ(svg.find("class=\"u\"", unnamed + 20), std::string::npos);
  EXPECT_NE(svg.find("<title>\xE4\xBB\x99\xE5\x8F\xB0</title>"), std::string::npos);  // 仙台
  EXPECT_NE(svg.find("id=\"scaleBar\""), std::string::npos);
  EXPECT_NE(svg.find(" km</text>"), std::string::npos);
  EXPECT_NE(svg.find("id=\"north\""), std::string::npos);
  EXPECT_NE(svg.find("\xC2\xB0N</text>"), std::string::npos);  // °N
  EXPECT_NE(svg.find("\xC2\xB0"
                     "E</text>"),
            std::string::npos);
}

// Every text of the picture but the names of its network (its title, the names' group and the
// <title>s are the data's own).
std::vector<std::string> furnitureTextsIn(const std::string& svg) {
  std::string rest = svg;
  size_t names = rest.find("<g id=\"names\"");
  // The names' group must be in the picture: without it the position is npos and erase throws.
  rest.erase(names, rest.find("</g>", names) - names);
  std::vector<std::string> texts;
  // Only text elements are collected, which leaves the title elements out. Each round goes on from
  // the closing tag of the last text, so none is taken twice.
  for (size_t from = 0; (from = rest.find("<text", from)) != std::string::npos;) {
    size_t open = rest.find('>', from) + 1;
    size_t close = rest.find("</text>", open);
    texts.push_back(rest.substr(open, close - open));
    from = close;
  }
  return texts;
}

TEST(SvgMap, EveryTextInTheMapsLanguage) {
  const struct {
    Language language;
    std::vector<std::string_view> shown;
    // The words of the map that are not English in it: units, the datum, the title.
    std::vector<std::string_view> latin;
  } cases[] = {
      {Language::english,
       {"6 stations (1 unnamed) \xC2\xB7 5 routes (1 unnamed) \xC2\xB7 WGS 84 \xC2\xB7 3 "
        "outliers left out of the extent",
        "JR (kinds 1, 2)", "kind 3", "unnamed route", "station", "unnamed station",
        "outlying position", "N"},
       {}},
      {Language::japanese,
       // 駅 6（うち無名 1） · 路線 5（うち無名 1） · WGS 84 · 範囲外の位置 3
       // 件は地図に含めていません
       {"\xE9\xA7\x85 6\xEF\xBC\x88\xE3\x81\x86\xE3\x81\xA1\xE7\x84\xA1\xE5\x90\x8D 1"
        "\xEF\xBC\x89 \xC2\xB7 \xE8\xB7\xAF\xE7\xB7\x9A 5\xEF\xBC\x88\xE3\x81\x86\xE3\x81"
        "\xA1\xE7\x84\xA1\xE5\x90\x8D 1\xEF\xBC\x89 \xC2\xB7 WGS 84 \xC2\xB7 \xE7\xAF\x84"
        "\xE5\x9B\xB2\xE5\xA4\x96\xE3\x81\xAE\xE4\xBD\x8D\xE7\xBD\xAE 3 \xE4\xBB\xB6\xE3"
        "\x81\xAF\xE5\x9C\xB0\xE5\x9B\xB3\xE3\x81\xAB\xE5\x90\xAB\xE3\x82\x81\xE3\x81"
        "\xA6\xE3\x81\x84\xE3\x81\xBE\xE3\x81\x9B\xE3\x82\x93",
        "JR\xE7\xB7\x9A\xEF\xBC\x88\xE7\xA8\xAE\xE5\x88\xA5 1\xE3\x83\xBB"
        "2\xEF\xBC\x89",                                     // JR線（種別
                                                             // 1・2）
        "\xE7\xA8\xAE\xE5\x88\xA5 3",                        // 種別 3
        "\xE7\x84\xA1\xE5\x90\x8D\xE8\xB7\xAF\xE7\xB7\x9A",  // 無名路線
        "\xE9\xA7\x85",                                      // 駅
        "\xE7\x84\xA1\xE5\x90\x8D\xE9\xA7\x85",              // 無名駅
        "\xE7\xAF\x84\xE5\x9B\xB2\xE5\xA4\x96\xE3\x81\xAE\xE4\xBD\x8D\xE7\xBD\xAE",  // 範囲外の位置
        "\xE5\x8C\x97"},                                                             // 北
       {"sample.txt", "JR", "WGS", "km", "m"}},
  };
  for (const auto& c : cases) {
    MapOptions options = optionsTitled("sample.txt");
    options.language = c.language;
    std::vector<std::string> texts = furnitureTextsIn(renderSvgMap(outlierNetwork(), options));
    for (std::string_view shown : c.shown) {
      // Compares whole texts, so "station" has to be a label by itself and is not met by "unnamed
      // station".
      EXPECT_NE(std::find(texts.begin(), texts.end(), shown), texts.end()) << shown;
    }
    // The graticule's labels: "140.8°E" or "東経140.8°".
    std::string_view east = c.language == Language::english ? "\xC2\xB0"
                                                              "E"
                                                            : "\xE6\x9D\xB1\xE7\xB5\x8C";
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
      return text.find(east) != std::string::npos;
    }));
    // The search for leftover Latin letters makes sense only where the map's language is not
    // written with them.
    if (c.language != Language::japanese) continue;
    for (std::string text : texts) {
      for (std::string_view word : c.latin) {
        // The order of the list matters: with "m" taken out first, "km" would leave a "k" behind
        // and "sample.txt" would no longer be found, and both would be reported as English.
        for (size_t at; (at = text.find(word)) != std::string::npos;) text.erase(at, word.size());
      }
      // The cast is needed because the bytes of UTF-8 text can be negative as char, and isalpha is
      // undefined for such values.
      EXPECT_TRUE(std::none_of(text.begin(), text.end(),
                               [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
          << "English left: " << text;
    }
  }
}

// The names of the picture, in order.
std::vector<std::string> namesIn(const std::string& svg) {
  std::vector<std::string> names;
  size_t from = svg.find("<g id=\"names\"");
  size_t end = svg.find("</g>", from);
  // npos is the largest size_t, so the comparison also ends the loop when no text element is left
  // after the group.
  while ((from = svg.find("<text", from)) < end) {
    size_t open = svg.find('>', from) + 1;
    size_t close = svg.find("</text>", open);
    names.push_back(svg.substr(open, close - open));
    from = close;
  }
  return names;
}

TEST(SvgMap, NamesStandWhereTheyFitWithoutOverlapping) {
  NetworkFeatures network = sendaiNetwork();
  std::string small = renderSvgMap(network, {});
  // Every station of the small map is named beside its dot, the unnamed one too.
  EXPECT_NE(small.find("dy=\"0.35em\">\xE4\xBB\x99\xE5\x8F\xB0</text>"),
            std::string::npos);  // 仙台
  // An unnamed station is labelled too, with the text that the network holds for it: its code
  // followed by the words for "unnamed station".
  EXPECT_NE(small.find("dy=\"0.35em\">2210199\xE7\x84\xA1\xE5\x90\x8D\xE9\xA7\x85</text>"),
            std::string::npos);  // 2210199無名駅
  // A thousand stations in a few hundred metres: on the picture only the names that fit, and
  // each of them once however often its station is listed on the same spot; the page gets a
  // placement for every station.
  std::vector<StationFeature> base = network.stations;
  // Adds 1229 stations to the five. Each copies one of them, gets a number on its name so that no
  // two names are equal, and is shifted on a grid 37 columns wide with steps of 0.0001 degrees, so
  // that the names crowd around the five old spots. The copies are taken from base because the
  // network's own list grows meanwhile.
  for (int i = 0; network.stations.size() < 1234; ++i) {
    StationFeature extra = base[static_cast<size_t>(i) % base.size()];
    extra.name += std::to_string(i);
    extra.position.lon += (i % 37) * 0.0001;
    extra.position.lat += (i / 37) * 0.0001;
    network.stations.push_back(extra);
  }
  // Station 1235 has both the name and the position of the first, which makes it the one true
  // repeat.
  network.stations.push_back(base[0]);
  std::string svgText = renderSvgMap(network, {});
  std::vector<std::string> names = namesIn(svgText);
  // The limits are wide on purpose: they tell apart "some names fit" from "none" or "all" without
  // fixing the number that the placement reaches.
  EXPECT_GT(names.size(), 5u);
  EXPECT_LT(names.size(), 300u);
  EXPECT_EQ(std::count(names.begin(), names.end(), "\xE4\xBB\x99\xE5\x8F\xB0"), 1);
  // The page's stations: [code, name, in_ledger, placement], the placement -1 only for the
  // repeat on the spot of the first.
  std::string data = pageDataJson(renderHtmlMap(network, {}));
  size_t from = data.find("\"stations\":[[");
  ASSERT_NE(from, std::string::npos);
  // Keeps the last station's own closing bracket and drops the list's, so that every station ends
  // in exactly one bracket.
  std::string stations = data.substr(from, data.find("]]", from) + 1 - from);
  std::vector<std::string> placements;
  for (size_t end = stations.find(']'); end != std::string::npos;
       end = stations.find(']', end + 1)) {
    // The placement is what stands between an entry's last comma and its bracket. This relies on
    // there being no closing bracket in the names of this network.
    size_t comma = stations.rfind(',', end);
    placements.push_back(stations.substr(comma + 1, end - comma - 1));
  }
  ASSERT_EQ(placements.size(), network.stations.size()) << "one entry a station";
  EXPECT_EQ(placements.back(), "-1") << "the repeat is not named again";
  // Exactly one -1 means that the stations whose names found no room on the picture still have a
  // placement in the page.
  EXPECT_EQ(std::count(placements.begin(), placements.end(), "-1"), 1);
  // The total follows the list of stations, while the unnamed number stays at the network's own
  // field: the copies of the unnamed station do not raise it.
  EXPECT_NE(svgText.find(">1,235 stations (1 unnamed)"), std::string::npos);
  EXPECT_NE(svgText.find("<title>\xE4\xBB\x99\xE5\x8F\xB0</title>"), std::string::npos);
}

TEST(SvgMap, OutliersStayOutOfTheExtentAndAreMarkedAndCounted) {
  std::string plain = renderSvgMap(sendaiNetwork(), {});
  std::string svg = renderSvgMap(outlierNetwork(), {});
  auto scaleOf = [](const std::string& text) {
    size_t at = text.find("data-ppd=\"") + 10;
    return text.substr(at, text.find('"', at) - at);
  };
  // The scales are compared as text, so they must agree to the last digit written.
  EXPECT_EQ(scaleOf(svg), scaleOf(plain)) << "the same extent as without the outliers";
  EXPECT_NE(svg.find("\xC2\xB7 3 outliers left out of the extent</text>"), std::string::npos);
  EXPECT_EQ(plain.find("left out of the extent"), std::string::npos);
  EXPECT_NE(plain.find("<g id=\"outliers\"></g>"), std::string::npos);
  // One mark for each outlier: a station, a point inside a line and a point at a line's end. The
  // last two carry the code of the route they belong to.
  const std::string_view marks[] = {
      "<g data-what=\"station\" data-code=\"9990001\" data-lon=\"0\" data-lat=\"0\">",
      "<g data-what=\"route\" data-code=\"2210100\" data-lon=\"0\" data-lat=\"0\">",
      "<g data-what=\"route\" data-code=\"3310100\" data-lon=\"160.5\" data-lat=\"38.2\">",
  };
  for (std::string_view mark : marks) EXPECT_NE(svg.find(mark), std::string::npos) << mark;
  EXPECT_NE(svg.find("outlying position"), std::string::npos) << "in the legend";
  // The kind 3 line breaks at its blank point: two runs, neither reaching 0/0.
  std::string subway = routeElement(svg, 2210100);
  // The blank point stands between the second and third of four points, so each run keeps two
  // points and starts with a move of its own.
  EXPECT_EQ(std::count(subway.begin(), subway.end(), 'M'), 2);
  // Less than half a degree fills the picture, so a line drawn to 0/0, some 140 degrees away,
  // would need numbers far beyond 2000.
  for (double number : numbersIn(subway.substr(subway.find(" d=\"M")))) {
    EXPECT_LT(std::fabs(number), 2000);
  }
}

// The page's markup, without its bundled script: library code that the page's policy keeps
// from fetching anything.
std::string pageMarkup(const std::string& page) {
  // Cuts at the last plain script tag, so a script that a name had smuggled in further up would
  // still be in the part that is searched.
  return page.substr(0, page.rfind("<script>"));
}

TEST(SvgMap, HostileNamesStayText) {
  // The title is hostile as well as the names, and the picture and the page go through the same
  // checks.
  const std::string documents[] = {
      renderSvgMap(hostileNetwork(), optionsTitled("<b>&\"x\"")),
      pageMarkup(renderHtmlMap(hostileNetwork(), optionsTitled("<b>&\"x\"")))};
  for (const std::string& document : documents) {
    EXPECT_EQ(document.find("<script>window"), std::string::npos);
    EXPECT_EQ(document.find("<img"), std::string::npos);
    EXPECT_EQ(document.find("<b>"), std::string::npos);
    EXPECT_EQ(document.find("]]><!--"), std::string::npos);
    EXPECT_NE(document.find("&lt;b&gt;&amp;&quot;x&quot;"), std::string::npos);
    for (char c : document) {
      unsigned char b = static_cast<unsigned char>(c);
      // Line feeds are the only control bytes allowed in the output; tabs and carriage returns
      // would fail here too.
      EXPECT_FALSE((b < 0x20 && b != '\n') || b == 0x7F) << "control byte " << int(b);
    }
  }
  const std::string& svg = documents[0];
  EXPECT_NE(svg.find("&quot;&gt;&lt;script&gt;window.pwned=1&lt;/script&gt;"), std::string::npos);
  // The three control bytes of the name come out as three replacement characters, one for each.
  EXPECT_NE(svg.find("A&amp;B&lt;C&gt;&#39;D&#39;\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD<"),
            std::string::npos);
  // The lone lead byte becomes a question mark in a name, but an underscore in the track file's
  // name below.
  EXPECT_NE(svg.find("\xE4\xBB\x99\xE5\x8F\xB0?</title>"), std::string::npos);  // 仙台?
  // The track file as railconv names it where file names are UTF-8.
  EXPECT_NE(svg.find("data-file=\"33\xE4\xBB\x99\xE5\x8F\xB0_.trk\""), std::string::npos);
  // The page holds names as JSON strings, compressed in a data block.
  const std::string page = pageDataJson(renderHtmlMap(hostileNetwork(), {}));
  EXPECT_NE(page.find("\"\\\"\\u003e\\u003cscript\\u003ewindow.pwned=1\\u003c/script\\u003e\""),
            std::string::npos);
  EXPECT_NE(page.find("\"A\\u0026B\\u003cC\\u003e'D'\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"),
            std::string::npos);
  EXPECT_NE(page.find("\"33\xE4\xBB\x99\xE5\x8F\xB0_.trk\""), std::string::npos);  // 仙台
}

TEST(SvgMap, SimplifiesToTheResolutionAndDrawsAnEmptyNetwork) {
  NetworkFeatures network = sendaiNetwork();
  // Ten thousand points a few metres apart along one route: far below a pixel each.
  Polyline dense;
  // The new line lies within the extent of the old network, so the scale stays as it was. It has
  // 10001 points.
  for (int i = 0; i <= 10000; ++i) dense.push_back({140.6 + i * 0.00003, 38.33 - i * 0.00001});
  network.routes[0].parts = {appendPoints(network, dense)};
  std::string jr = routeElement(renderSvgMap(network, {}), 1130100);
  // The offset of 4 lands on the M, and the path data then runs up to the next quote.
  size_t from = jr.find(" d=\"M") + 4;
  std::vector<double> numbers = numbersIn(jr.substr(from, jr.find('"', from) - from));
  ASSERT_EQ(numbers.size() % 2, 0u);
  // The first pair is the move to the start; every later pair is a step relative to the point
  // before it.
  size_t steps = numbers.size() / 2 - 1;
  EXPECT_LT(steps, dense.size() / 4);
  // The line is straight in longitude and latitude, yet must keep over 100 steps: points are
  // thinned by distance, not cut down to the two ends.
  EXPECT_GT(steps, 100u);
  // Begins behind the move and leaves out the last step, which may be shorter because it has to
  // reach the line's end.
  for (size_t i = 2; i + 2 < numbers.size(); i += 2) {
    EXPECT_GE(std::hypot(numbers[i], numbers[i + 1]), 0.5) << "step " << i / 2;
  }

  std::string empty = renderSvgMap(NetworkFeatures{}, {});
  EXPECT_NE(empty.find("<title>railconv map</title>"), std::string::npos);
  EXPECT_NE(empty.find("0 stations (0 unnamed)"), std::string::npos);
  // A network that sets no datum is labelled with the Tokyo datum; the hand-built ones set WGS 84
  // themselves.
  EXPECT_NE(empty.find("Tokyo datum"), std::string::npos);
  MapOptions shifted;
  shifted.crsName = "WGS 84 <shifted>";
  // A given crsName takes the place of the datum's name and is escaped like other text.
  EXPECT_NE(renderSvgMap(NetworkFeatures{}, shifted).find("\xC2\xB7 WGS 84 &lt;shifted&gt;</text>"),
            std::string::npos);
  EXPECT_NE(empty.find("<g id=\"routes\"></g>"), std::string::npos);
}

TEST(HtmlMap, OnePageThatFetchesNothing) {
  std::string page = renderHtmlMap(sendaiNetwork(), optionsTitled("sample.txt"));
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_NE(page.find("Content-Security-Policy\" content=\"default-src 'none'"), std::string::npos);
  EXPECT_NE(page.find("<title>sample.txt</title>"), std::string::npos);
  EXPECT_NE(page.find("<h1>sample.txt</h1>"), std::string::npos);
  EXPECT_NE(page.find("id=\"search\""), std::string::npos);
  // Codes as strings: they are 64-bit.
  EXPECT_NE(pageDataJson(page).find("\"stations\":[[\"1130101\","), std::string::npos);
  EXPECT_EQ(page.find("<?xml"), std::string::npos);
  EXPECT_EQ(page.find("<svg xmlns"), std::string::npos) << "the map is drawn, not held";
  // Nothing that names another resource: no src, no href, no url().
  std::string markup = pageMarkup(page);
  for (std::string_view reference : {" src=", "href=", "url(", "@import", "fetch(", "XMLHttp"}) {
    EXPECT_EQ(markup.find(reference), std::string::npos) << reference;
  }
}

TEST(HtmlMap, TheProblemsLayerMarksEachFindingWhereItIsAndQuotesItsTextSafely) {
  MapOptions options;
  options.problems.checks = {{"unnamed stations", 1}, {"references that match no link", 3}};
  options.problems.items = {
      {0, "row 8", "station 2210199 (</script><b>&)", {MapProblemAnchor::Kind::station, 3}},
      {1, "rows 57, 56", "no link", {MapProblemAnchor::Kind::line, 99}},  // no such line
  };
  std::string page = renderHtmlMap(sendaiNetwork(), options);
  // The label adds up the counts of the checks, 1 + 3 = 4, and not the two items listed.
  EXPECT_NE(page.find("> Problems (4)</label>"), std::string::npos);
  std::string json = pageDataJson(page);
  size_t data = json.find("\"problems\":{");
  ASSERT_NE(data, std::string::npos);
  std::string block = json.substr(data);
  EXPECT_NE(block.find("{\"checks\":[[\"unnamed stations\",1],[\"references that match no "
                       "link\",3]],\"items\":[[0,"),
            std::string::npos)
      << block;
  // The first item's position is left out of both searches, so its digits are not fixed here. The
  // item without a line to stand on stays in the list, with null for both coordinates.
  EXPECT_NE(block.find(",\"row 8\",\"station 2210199 (\\u003c/script\\u003e\\u003cb\\u003e"
                       "\\u0026)\"],[1,null,null,\"rows 57, 56\",\"no link\"]]}"),
            std::string::npos)
      << block;
  std::string svg = renderSvgMap(sendaiNetwork(), {});
  EXPECT_EQ(svg.find("problemsData"), std::string::npos);
  EXPECT_EQ(renderHtmlMap(sendaiNetwork(), {}).find("id=\"showProblems\""), std::string::npos)
      << "no layer without a check";
}

}  // namespace
}  // namespace railconv

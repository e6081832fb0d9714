// The reading aids around the network: graticule steps and labels, and the scale bar.
#pragma once

#include <string>

#include "messages/messages.h"

namespace railconv {

// A round step in degrees (1, 2 or 5 times a power of ten) that puts at most
// `maxLines` graticule lines across `spanDegrees`.
double graticuleStep(double spanDegrees, int maxLines);

// The axis a graticule line marks: a meridian's label names east or west, a parallel's north
// or south.
enum class GraticuleAxis { longitude, latitude };

// "140°E", "38.5°N", "0.25°S" (in Japanese "東経140°", ...): as many decimals as `step` needs.
std::string degreeLabel(double degrees, double step, GraticuleAxis axis,
                        Language language = Language::english);

// The longest round length in kilometres (1, 2 or 5 times a power of ten) that a scale bar
// of at most `maxPixels` can show.
double scaleBarKilometres(double kilometresPerPixel, double maxPixels);

// "50 km", "0.5 km", "200 m" for lengths under a kilometre.
std::string distanceLabel(double kilometres);

}  // namespace railconv

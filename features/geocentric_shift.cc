#include "features/geocentric_shift.h"

#include <cmath>
#include <numbers>

namespace railconv {
namespace {

// An ellipsoid with the derived values PROJ keeps beside it.
struct Ellipsoid {
  double a;    // semi-major axis, m
  double es;   // first eccentricity squared
  double e2s;  // second eccentricity squared
  double f;    // flattening
  double ra;   // 1 / a
};

// As PROJ derives them from the axis and the reciprocal flattening: es = 2f - f², and the
// second eccentricity as the tangent of the angular one.
Ellipsoid ellipsoidOf(double a, double reciprocalFlattening) {
  const double f = 1 / reciprocalFlattening;
  const double es = 2 * f - f * f;
  const double secondEccentricity = std::tan(std::asin(std::sqrt(es)));
  return {a, es, secondEccentricity * secondEccentricity, f, 1. / a};
}

struct Xyz {
  double x, y, z;
};

double normalRadiusOfCurvature(const Ellipsoid& e, double sinPhi) {
  return e.a / std::sqrt(1 - e.es * sinPhi * sinPhi);
}

// Latitude and longitude in radians, height 0, to earth-centred X, Y, Z.
Xyz cartesian(const Ellipsoid& e, double lam, double phi) {
  const double cosPhi = std::cos(phi);
  const double sinPhi = std::sin(phi);
  const double n = normalRadiusOfCurvature(e, sinPhi);
  return {n * cosPhi * std::cos(lam), n * cosPhi * std::sin(lam), n * (1 - e.es) * sinPhi};
}

// Earth-centred X, Y, Z to longitude and latitude in radians, by Bowring's formula as PROJ
// has it (the height, which the shift does not keep, left out).
LonLat geodetic(const Ellipsoid& e, Xyz cart) {
  const double xDivA = cart.x * e.ra;
  const double yDivA = cart.y * e.ra;
  const double zDivA = cart.z * e.ra;
  const double pDivA = std::sqrt(xDivA * xDivA + yDivA * yDivA);
  const double bDivA = 1 - e.f;
  const double pDivABDivA = pDivA * bDivA;
  const double norm = std::sqrt(zDivA * zDivA + pDivABDivA * pDivABDivA);
  double c = 1;
  double s = 0;
  if (norm != 0) {
    const double invNorm = 1.0 / norm;
    c = pDivABDivA * invNorm;
    s = zDivA * invNorm;
  }
  const double yPhi = zDivA + e.e2s * bDivA * s * s * s;
  const double xPhi = pDivA - e.es * c * c * c;
  LonLat result;
  // At the axis itself there is no one answer: PROJ takes the pole on the side of Z.
  result.lat = xPhi <= 0 ? (cart.z >= 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2)
                         : std::atan(yPhi / xPhi);
  result.lon = std::atan2(yDivA, xDivA);
  return result;
}

// PROJ's factor of the degree, and the radian's as it divides it out.
constexpr double kDegree = 0.017453292519943296;
constexpr double kRadianInDegrees = 1.0 / kDegree;

}  // namespace

std::optional<LonLat> shiftTokyoToWgs84(LonLat tokyo) {
  static const Ellipsoid bessel = ellipsoidOf(6377397.155, 299.1528128);
  static const Ellipsoid wgs84 = ellipsoidOf(6378137.0, 298.257223563);
  if (!std::isfinite(tokyo.lon) || !(std::fabs(tokyo.lat) <= 90)) return std::nullopt;
  Xyz xyz = cartesian(bessel, tokyo.lon * kDegree, tokyo.lat * kDegree);
  xyz.x += -146.414;
  xyz.y += 507.337;
  xyz.z += 680.507;
  const LonLat radians = geodetic(wgs84, xyz);
  return LonLat{radians.lon * kRadianInDegrees, radians.lat * kRadianInDegrees};
}

}  // namespace railconv

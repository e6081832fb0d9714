/*
 * Chooses the message for a position already found outlying, by sorting it into one of three
 * reasons. Both public functions share that sorting and return an English format text, marked for
 * later translation, whose numbered places the caller fills.
 */
#include "check/outlying_messages.h"

#include "features/japan_area.h"
#include "messages/messages.h"

namespace railconv {
namespace {

enum class Outlying { blank, offTheGlobe, outsideJapan };

// The order decides: 0/0 lies on the globe, so it must be tested first to be told as blank.
// Outside Japan is what remains, not a test of its own, so a position inside Japan would get that
// answer too.
Outlying outlyingOf(LonLat at) {
  if (isAtNullIsland(at)) return Outlying::blank;
  if (!isOnTheGlobe(at)) return Outlying::offTheGlobe;
  return Outlying::outsideJapan;
}

}  // namespace

const char* outlyingStation(LonLat at) {
  switch (outlyingOf(at)) {
    case Outlying::blank:
      return trLater("station %1$s (%2$s) at %3$s: 0/0, a blank position");
    case Outlying::offTheGlobe:
      return trLater(
          "station %1$s (%2$s) at %3$s: beyond the poles, no position at all (the "
          "export writes its feature without it)");
    case Outlying::outsideJapan:
      break;
  }
  return trLater("station %1$s (%2$s) at %3$s: outside Japan's area");
}

// With `many` the text has a sixth place, the count, so the caller must supply six values instead
// of five. Each form is a whole sentence, so that a translation can order its parts freely.
const char* outlyingLinkPoint(LonLat at, bool many) {
  switch (outlyingOf(at)) {
    case Outlying::blank:
      return many ? trLater(
                        "link %1$s (keys %2$s %3$s): point %4$s at %5$s: 0/0, a blank "
                        "position (%6$s such points)")
                  : trLater(
                        "link %1$s (keys %2$s %3$s): point %4$s at %5$s: 0/0, a blank "
                        "position");
    case Outlying::offTheGlobe:
      return many ? trLater(
                        "link %1$s (keys %2$s %3$s): point %4$s at %5$s: beyond the poles, "
                        "no position at all (the export writes its feature without it) (%6$s "
                        "such points)")
                  : trLater(
                        "link %1$s (keys %2$s %3$s): point %4$s at %5$s: beyond the poles, "
                        "no position at all (the export writes its feature without it)");
    case Outlying::outsideJapan:
      break;
  }
  return many ? trLater(
                    "link %1$s (keys %2$s %3$s): point %4$s at %5$s: outside Japan's area "
                    "(%6$s such points)")
              : trLater("link %1$s (keys %2$s %3$s): point %4$s at %5$s: outside Japan's area");
}

}  // namespace railconv

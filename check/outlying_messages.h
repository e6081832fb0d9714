// Why a position is outlying, as a finding says it: a blank one (0/0), one beyond the poles,
// or one outside Japan's area; one message each way a station or a link's point can be.
#pragma once

#include "features/network_features.h"

namespace railconv {

// The message for station %1$s (%2$s) at %3$s.
const char* outlyingStation(LonLat at);
// The message for link %1$s (keys %2$s %3$s), point %4$s at %5$s, and with `many` the count
// of such points %6$s.
const char* outlyingLinkPoint(LonLat at, bool many);

}  // namespace railconv

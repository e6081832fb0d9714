// Hand-built networks for the map tests: a small one around Sendai with a route of every
// class and an unnamed station, and one whose names are hostile to markup.
#pragma once

#include <string>
#include <string_view>

#include "features/network_features.h"

namespace railconv {

// Routes, in this order: JR kind 1, kind 3, kind 4, kind 6, an unnamed route (kind 5, not in
// the ledger); stations along them, the fourth of them unnamed.
NetworkFeatures sendaiNetwork();

// Names with quotes, "<", "&", control bytes, a lone lead byte and markup that would run
// script if it reached a page as markup.
NetworkFeatures hostileNetwork();

// The Sendai network with outliers: a station at 0/0, a 0/0 point inside the kind 3 route's
// line and a kind 4 route point east of Japan's area.
NetworkFeatures outlierNetwork();

// Bytes of base64 text (RFC 4648), up to its padding.
std::string fromBase64(std::string_view text);

// The JSON data that a map page holds compressed in its data block; empty when it has none.
std::string pageDataJson(const std::string& page);

}  // namespace railconv

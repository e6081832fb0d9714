// The hand-built networks of the export's and the map's tests, as the walk would collect
// them, with names in Shift-JIS and positions near Sendai: one with links, lines and a
// branch on the Tokyo datum for the GDAL writers, and one with a route of every class on
// WGS84 for the maps, with its variants of hostile names and outlying positions. Tests that
// show a fault of their own build their few features beside it.
#pragma once

#include <string>

#include "features/network_features.h"

namespace railconv {

inline constexpr const char* kSendai = "\x90\xE5\x91\xE4";                          // 仙台
inline constexpr const char* kSendaiUtf8 = "\xE4\xBB\x99\xE5\x8F\xB0";              // 仙台
inline constexpr const char* kSenzan = "\x90\xE5\x8E\x52\x90\xFC";                  // 仙山線
inline constexpr const char* kSenzanUtf8 = "\xE4\xBB\x99\xE5\xB1\xB1\xE7\xB7\x9A";  // 仙山線

// Stations 1001 仙台, 1002 Kita and the unnamed 1003; links 1 to 4 (the third of one point,
// the fourth of none); route 21000100 仙山線 with a line and a branch merged into its track
// file, and the unnamed route 21000200 without positions. Tokyo datum.
NetworkFeatures sampleFeatures();

// Routes, in this order: JR kind 1, kind 3, kind 4, kind 6, an unnamed route (kind 5, not in
// the ledger); stations along them, the fourth of them unnamed. WGS84, no links or lines.
NetworkFeatures sendaiNetwork();

// Names with quotes, "<", "&", control bytes, a lone lead byte and markup that would run
// script if it reached a page as markup.
NetworkFeatures hostileNetwork();

// The Sendai network with outliers: a station at 0/0, a 0/0 point inside the kind 3 route's
// line and a kind 4 route point east of Japan's area.
NetworkFeatures outlierNetwork();

}  // namespace railconv

// Cleaning of route names as they are loaded from the route section.
#pragma once

#include <cstdint>

#include "input/name60.h"

namespace railconv {

// The ledger name of a route: kinds 1 and 2 get the prefix "ＪＲ" (the first 56 bytes of the
// field stay behind it); then full-width spaces become blanks, and every one-byte blank in
// bytes 1 to 58 is removed, the rest moving left. Two-byte characters are never split: a
// character whose second byte would lie beyond byte 58 is dropped with everything after it.
// The result always ends in blanks at bytes 59 and 60.
Name60 cleanRouteName(const Name60& field, int32_t kind);

}  // namespace railconv

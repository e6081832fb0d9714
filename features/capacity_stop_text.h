// What a run that stopped at a capacity limit tells, after the program's name, where railconv's
// console would show the limit's row: the railway data file and the limit, as railconv-export
// and the GDAL plugin say it.
#pragma once

#include <string>
#include <string_view>

#include "messages/messages.h"
#include "textio/run_failure.h"

namespace railconv {

// "%s: stopped at a capacity limit: %s %s": the file, then the limit as railconv's console
// row names it and the count that went over it.
inline constexpr const char* kCapacityStopMessage =
    trLater("%s: stopped at a capacity limit: %s %s");

// "PATH: stopped at a capacity limit: nst over NNST 35746" in the words of `message`: the
// English ones (the GDAL plugin speaks to GDAL in English), or tr(kCapacityStopMessage).
inline std::string capacityStopText(std::string_view path, const CapacityLimit& limit,
                                    std::string_view message = kCapacityStopMessage) {
  return formatText(message, {path, limit.text, std::to_string(limit.value)});
}

}  // namespace railconv

// Runs an action that may stop the run and hands back the failure it stopped with.
#pragma once

#include <optional>
#include <utility>

#include "textio/run_failure.h"

namespace railconv {

template <class Action>
std::optional<RunFailure> runFailureOf(Action&& action) {
  try {
    std::forward<Action>(action)();
  } catch (const RunFailure& failure) {
    return failure;
  }
  return std::nullopt;
}

}  // namespace railconv

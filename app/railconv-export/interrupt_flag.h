// The flag an interrupt's handler sets and the export reads.
#pragma once

#include <atomic>

namespace railconv {

// Atomic because the watchdog reads it on a thread of its own; lock-free so that a signal
// handler may set it.
using InterruptFlag = std::atomic<int>;
static_assert(InterruptFlag::is_always_lock_free);

}  // namespace railconv

/*
 * Reports an exceeded limit as a row, then ends the run by throwing.
 */
#include "input/run_context.h"

#include "textio/run_failure.h"

namespace railconv {

void stopAtCapacity(RunContext& run, std::string_view text, int64_t value) {
  writeListRow(run.console, text, value);
  throw CapacityStop();
}

}  // namespace railconv

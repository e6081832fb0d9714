// Runs the whole conversion over files in memory and collects what a run leaves behind.
#pragma once

#include <string>

#include "tests/support/memory_file_system.h"

namespace railconv {

struct MemoryRun {
  MemoryFileSystem files;
  std::string console;  // every console byte, prompt included
  int exitStatus = 0;
  std::string failureLine;  // without its row end; empty when the run did not fail
};

// Types `typedName` at the prompt and runs to the end, a capacity stop or a failure.
void runInMemory(MemoryRun& run, const std::string& typedName);

}  // namespace railconv

// The run: the console dialog, then the load pass and the network walk over one railway data
// file, with the output files and the console report as the walk's sinks.
#pragma once

#include "input/run_context.h"
#include "textio/record_reader.h"
#include "textio/record_writer.h"
#include "textio/run_failure.h"

namespace railconv {

// The prompt, in Shift-JIS: 鉄道データファイル名 >> (the operator types on the same line).
std::string_view consolePrompt();

// Who shows the prompt: the run on the console, or the console input itself (a line editor
// at a terminal, which redraws the line it edits and so must know the prompt).
enum class PromptShown { onTheConsole, byTheInput };

// Writes the prompt on `console` (unless the input shows it), reads the file name from
// `consoleInput`, and runs the load pass and the walk. A capacity stop's row ends the console;
// a failure comes back in the outcome for its line.
RunOutcome runConversion(RunContext& run, RecordWriter& console, RecordReader& consoleInput,
                         PromptShown prompt = PromptShown::onTheConsole);

}  // namespace railconv

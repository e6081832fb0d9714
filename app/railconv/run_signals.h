// How signals meet a run. A console that goes away (SIGPIPE) and a file-size limit
// (SIGXFSZ) do not end it: the write then fails, and a refused file write is failure 38.
// An interruption (SIGINT, SIGTERM, SIGHUP) leaves one line on standard error saying that
// the files in the folder are incomplete (app/railconv/interruption_line.h), then ends the process
// by that signal as usual (status 128 + its number). A signal ignored when the program starts
// (nohup) stays ignored. On Windows the interruptions are Ctrl+C, Ctrl+Break and the console window
// closing, and the process ends with STATUS_CONTROL_C_EXIT (run_signals_windows.cc).
#pragma once

namespace railconv {

// For every start, --help and --version included.
void ignoreConsoleLoss();

// For a conversion run, before its first file is opened. The interruption's line is in the
// user's language on a terminal; piped or redirected it is the English line scripts know.
void prepareSignalsForRun(bool errorOutputIsTerminal);

}  // namespace railconv

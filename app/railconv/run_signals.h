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

#ifndef _WIN32
// How a run's handler meets a second interruption: `once`, the handler is reset as it is
// entered (railconv's ends the process by the signal); `everyTime`, it stays (railconv-export's
// notes the signal, and the export stops at its next feature).
enum class Catching { once, everyTime };

// The signals of a run that writes files, with `handler` for the interruptions: a file-size
// limit does not end it, and each interruption that was not ignored when the program started
// goes to `handler`, the other two held off while it runs.
void prepareSignalsForRun(void (*handler)(int), Catching catching);
#endif

}  // namespace railconv

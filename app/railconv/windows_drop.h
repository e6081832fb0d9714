// railconv.exe started from Explorer: a double click, or a railway data file dropped on it.
// Its console window is its own and closes when it ends, so it says where the outputs are and
// waits for a key; a dropped file's outputs go to a new folder beside it. Built for Windows
// only.
#pragma once

#include <string>

namespace railconv {

// True when the console is a window of the program's own: no other process (a shell) shares
// it and standard input is that console. A program started with its input redirected by one
// that has no console gets a console of its own too, and must not wait for a key there.
bool consoleIsTheProgramsOwn();

// The new folder for a dropped file's outputs, made beside it and named after it without its
// extension: NAME, or NAME-2, NAME-3 ... when that exists.
struct OutputFolder {
  std::wstring path;        // the folder's full path, when made
  std::wstring dataFile;    // the dropped file's full path
  unsigned long error = 0;  // the Windows error that stopped it, 0 when made
};
OutputFolder makeOutputFolderBeside(const std::wstring& dataFile);

// The name the run takes for a dropped file from inside its output folder ("..\NAME"), in
// code page 932 as a typed name is read.
std::string nameFromOutputFolder(const OutputFolder& folder);

// The line for standard error when the output folder could not be made, with its line end,
// and the exit status it ends with (9 for a refused access, else 30, as for an output file).
std::string outputFolderFailureLine(const OutputFolder& folder);
int outputFolderFailureStatus(const OutputFolder& folder);

// Says on the console where the outputs are (the current folder) and waits for a key.
void showTheOutputsAndWaitForAKey();

// For a dropped file: a run that wrote nothing leaves no empty folder behind (it is removed,
// and the window says so); else as showTheOutputsAndWaitForAKey.
void showTheDropsOutputsAndWaitForAKey(const std::wstring& folder);

// The Unicode argument whose code page 932 form is `codePage932Argument` (the last such),
// so that a folder is made beside the very file named; empty when none is.
std::wstring wideArgumentMatching(const std::string& codePage932Argument);

}  // namespace railconv

/*
 * Frames a run started from Explorer: finds the Unicode form of the file named, makes a fresh
 * folder next to it, and at the end shows where the outputs lie and waits for a key. The steps
 * meet in the process's current folder. The name from nameFromOutputFolder resolves only from
 * inside the new folder, and the closing text prints whatever folder is current, so the caller
 * must enter OutputFolder::path before the run.
 */
#include "app/railconv/windows_drop.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string_view>

#include "messages/messages.h"
#include "textio/run_failure.h"
#include "textio/shift_jis_utf16.h"

namespace railconv {
namespace {

// The texts this file shows, in one place, in the user's language (tr gives Shift-JIS here).
std::wstring outputsAreInText() {
  return wideFromCodePage932Replacing(tr("The output files are in "), L'?');
}

std::wstring noOutputsText() {
  return L"\r\n" + wideFromCodePage932Replacing(tr("No output files were written."), L'?') +
         L"\r\n";
}

std::wstring pressAKeyText() {
  return wideFromCodePage932Replacing(tr("Press any key to close this window."), L'?');
}

std::string cannotMakeFolderLine(const std::string& beside, unsigned long error) {
  return formatText(tr("railconv: cannot make a folder for the outputs beside %s (Windows "
                       "error %s)"),
                    {beside, std::to_string(error)}) +
         "\r\n";
}

// How many folders NAME-2, NAME-3 ... are tried before giving up.
constexpr int kMostFolderTries = 1000;

void showOnConsole(std::wstring_view text) {
  HANDLE console = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD written = 0;
  while (!text.empty() &&
         WriteConsoleW(console, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written > 0) {
    text.remove_prefix(written);
  }
}

std::wstring fullPathOf(const std::wstring& path) {
  // The first call returns the size with room for the closing NUL, the second the length without
  // it: for C:\a.dat 9, then 8, and the resize drops the NUL. A second result not below the first
  // means the path no longer fits, and it comes back as given.
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return path;
  full.resize(length);
  return full;
}

size_t fileNameStart(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? 0 : slash + 1;
}

std::wstring currentFolder() {
  DWORD size = GetCurrentDirectoryW(0, nullptr);
  std::wstring folder(size, L'\0');
  DWORD length = size == 0 ? 0 : GetCurrentDirectoryW(size, folder.data());
  folder.resize(length < size ? length : 0);
  return folder;
}

std::string codePage932Of(std::wstring_view text) {
  return codePage932FromWide(text);
}

void waitForAKey() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  // Ctrl+C is a key here like any other: the run is over, and the console's handler would
  // call it interrupted.
  DWORD mode = 0;
  if (GetConsoleMode(input, &mode)) SetConsoleMode(input, mode & ~ENABLE_PROCESSED_INPUT);
  // Keys pressed during the run may still be queued and would end the wait before the text could
  // be read.
  FlushConsoleInputBuffer(input);
  INPUT_RECORD record;
  DWORD read = 0;
  while (ReadConsoleInputW(input, &record, 1, &read) && read == 1) {
    if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) break;
  }
  showOnConsole(L"\r\n");
}

}  // namespace

bool consoleIsTheProgramsOwn() {
  DWORD processes[2];
  DWORD mode = 0;
  // A count of 1 is this process alone. When more processes share the console than the array
  // holds, the call returns the number needed, so two entries are enough.
  return GetConsoleProcessList(processes, 2) == 1 &&
         GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode);
}

OutputFolder makeOutputFolderBeside(const std::wstring& dataFile) {
  OutputFolder made;
  made.dataFile = fullPathOf(dataFile);
  const size_t nameStart = fileNameStart(made.dataFile);
  std::wstring stem = made.dataFile.substr(nameStart);
  const size_t dot = stem.find_last_of(L'.');
  // For C:\data\tokyo.dat the stem is tokyo and the folder C:\data\tokyo. A name whose only dot
  // comes first, such as .dat, is kept whole; it then equals the file's own path, which counts as
  // existing, so the folder becomes .dat-2.
  if (dot != std::wstring::npos && dot > 0) stem.resize(dot);
  const std::wstring base = made.dataFile.substr(0, nameStart) + stem;
  for (int attempt = 1; attempt <= kMostFolderTries; ++attempt) {
    std::wstring candidate = attempt == 1 ? base : base + L"-" + std::to_wstring(attempt);
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      made.path = candidate;
      made.error = 0;
      return made;
    }
    made.error = GetLastError();
    // A higher number helps only against a taken name, so other errors end the search. After
    // NAME-1000 the loop ends with ERROR_ALREADY_EXISTS and an empty path.
    if (made.error != ERROR_ALREADY_EXISTS) return made;
  }
  return made;
}

std::string nameFromOutputFolder(const OutputFolder& folder) {
  return "..\\" +
         codePage932Of(std::wstring_view(folder.dataFile).substr(fileNameStart(folder.dataFile)));
}

std::string outputFolderFailureLine(const OutputFolder& folder) {
  return cannotMakeFolderLine(codePage932Of(folder.dataFile), folder.error);
}

int outputFolderFailureStatus(const OutputFolder& folder) {
  return folder.error == ERROR_ACCESS_DENIED ? kAccessDenied : kOpenFailure;
}

void showTheOutputsAndWaitForAKey() {
  std::wstring text = L"\r\n" + outputsAreInText();
  text += currentFolder();
  text += L"\r\n";
  text += pressAKeyText();
  showOnConsole(text);
  waitForAKey();
}

void showTheDropsOutputsAndWaitForAKey(const std::wstring& folder) {
  // Only an empty folder can be removed, and only once the run has left it.
  SetCurrentDirectoryW((folder + L"\\..").c_str());
  if (!RemoveDirectoryW(folder.c_str())) {
    // The folder holds outputs or could not be removed; going back makes it the current folder,
    // which the text names.
    SetCurrentDirectoryW(folder.c_str());
    showTheOutputsAndWaitForAKey();
    return;
  }
  showOnConsole(noOutputsText() + pressAKeyText());
  waitForAKey();
}

std::wstring wideArgumentMatching(const std::string& codePage932Argument) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  std::wstring found;
  // Runs backwards so that the last match wins, and stops at 1 because entry 0 is the program. A
  // failed split gives a null array, which the condition keeps from being read.
  for (int i = count - 1; i >= 1 && arguments != nullptr; --i) {
    if (codePage932Of(arguments[i]) == codePage932Argument) {
      found = arguments[i];
      break;
    }
  }
  LocalFree(arguments);
  return found;
}

}  // namespace railconv

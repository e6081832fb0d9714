#!/usr/bin/env python3
"""railconv.exe in a console window. Under Wine a pseudo-terminal is a console: what the
program writes with the wide-character console API reaches it in UTF-8 (with Wine's cursor
and erase sequences), and what is typed there is read with the wide-character console API.

Usage: console_window.py WINE_WRAPPER NATIVE_PROGRAM SAMPLE

The sample is typed under a Japanese name (見本.txt): the rows shown must be the Linux program's
rows in Unicode and the files the same; a name holding a character that Shift-JIS lacks must
stop the run with failure 43.

A console that no other process shares is what a program started from Explorer gets (a double
click, or a file dropped on it), and under Wine a program started on a terminal gets one too:
the window must say where the outputs are and wait for a key before it closes, on a failure as
well; a file named on the command line there (a drop) must be converted into a new folder
beside it, named after it, never one that exists.
"""
import fcntl
import os
import pty
import re
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time

TYPED_NAME = "見本.txt"
CURSOR_FORWARD = re.compile(r"\x1b\[([0-9]*)C")
ESCAPE_SEQUENCE = re.compile(r"\x1b\[[0-9;?]*[A-Za-z]|\x1b\][^\x07]*\x07")


CLOSING = re.compile(r"\n*The output files are in (.*)\nPress any key to close this window\.\n*$")


def run_in_console(wrapper, folder, typed, arguments=()):
    """Runs the wrapper on a pseudo-terminal in `folder` with `arguments`, types `typed` once
    the prompt is shown (nothing when it is None), presses a key once the window asks for one,
    and gives back everything shown, the exit status, and whether the program was still
    running a second after it asked."""
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(folder)
        os.execv(wrapper, [wrapper, *arguments])
    # A window of 24 rows of 132 columns (a new pseudo-terminal has none), wide enough that
    # no row wraps.
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 132, 0, 0))
    shown = b""
    typed_at = None  # when the name was last typed
    echo = typed.encode("utf-8") if typed is not None else None
    asked_at = None  # when the window asked for a key
    waited = False
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.5)
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:  # the program has ended and the terminal is gone
                break
            if not chunk:
                break
            shown += chunk
        if asked_at is None and b"close this window." in shown:
            asked_at = time.monotonic()
        if asked_at is not None:
            # Still there a second later, it waits: press a key (again, if Wine's console was
            # still taking the terminal over).
            if time.monotonic() - asked_at > 1 and not waited:
                waited = os.waitpid(pid, os.WNOHANG) == (0, 0)
                os.write(fd, b"x")
                asked_at = time.monotonic() - 0.5
            continue
        if echo is None:
            continue
        prompt = shown.find(b">>")  # its last blank reaches the terminal as a cursor move
        if prompt < 0 or echo in shown[prompt:]:
            continue
        # Wine's console empties the terminal's input when it takes the terminal over, which
        # it may still be doing as the prompt appears: type when it has been quiet a while,
        # and again if the name is not echoed.
        if ready or (typed_at is not None and time.monotonic() - typed_at < 5):
            continue
        os.write(fd, echo + b"\r")
        typed_at = time.monotonic()
    else:
        os.kill(pid, 9)
    _, status = os.waitpid(pid, 0)
    os.close(fd)
    return shown.decode("utf-8", "replace"), os.waitstatus_to_exitcode(status), waited


def closing_folder(screen):
    """The screen without the closing lines, and the folder they name (None without them)."""
    found = CLOSING.search(screen)
    if not found:
        return screen, None
    return screen[: found.start()], found.group(1)


def windows_path(path):
    """The path as Wine's Windows side names a Unix one (its Z: drive)."""
    return "Z:" + path.replace("/", "\\")


def screen_text(text):
    """The text as a screen shows it: cursor moves forward as blanks, without other escape
    sequences, CRs and blanks at the ends of rows."""
    text = CURSOR_FORWARD.sub(lambda m: " " * int(m.group(1) or "1"), text)
    text = ESCAPE_SEQUENCE.sub("", text).replace("\r", "")
    return "\n".join(row.rstrip(" ") for row in text.split("\n"))


def files_of(folder, names_in):
    files = {}
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), "rb") as f:
            files[os.fsencode(name).decode(names_in)] = f.read()
    return files


def main():
    wrapper, native, sample = (os.path.abspath(path) for path in sys.argv[1:4])
    failures = []
    work = tempfile.mkdtemp()
    try:
        console_folder = os.path.join(work, "console")
        native_folder = os.path.join(work, "native")
        os.mkdir(console_folder)
        os.mkdir(native_folder)
        shutil.copy(sample, os.path.join(console_folder, TYPED_NAME))
        # The Linux program names files in Shift-JIS bytes (in the C locale).
        shutil.copy(sample, os.path.join(native_folder, os.fsdecode(TYPED_NAME.encode("cp932"))))
        shown, status, waited = run_in_console(wrapper, console_folder, TYPED_NAME)
        expected = subprocess.run([native], cwd=native_folder, capture_output=True,
                                  input=TYPED_NAME.encode("cp932") + b"\n",
                                  env=dict(os.environ, LC_ALL="C"))
        # The terminal shows the typed name and its row end after the prompt.
        on_screen, named = closing_folder(screen_text(shown).replace(TYPED_NAME + "\n", "", 1))
        rows = screen_text(expected.stdout.decode("cp932"))
        if status != 0 or expected.returncode != 0:
            failures.append(f"exit statuses {status} (console) and {expected.returncode} (Linux)")
        if on_screen.rstrip("\n") != rows.rstrip("\n"):
            failures.append(f"the console window shows\n{on_screen}\ninstead of\n{rows}")
        if named != windows_path(console_folder) or not waited:
            failures.append(f"the window named {named!r} for the outputs, waited: {waited}")
        if files_of(console_folder, "utf-8") != files_of(native_folder, "cp932"):
            failures.append("the files differ from the Linux program's")

        # Thai has no Shift-JIS form: the typed name reaches the program with "?" for it.
        shown, status, waited = run_in_console(wrapper, console_folder, "\u0e01.txt")
        if status != 43 or "railconv: severe (43): file name specification error" not in shown \
                or not waited:
            failures.append(f"a name outside Shift-JIS gave {status}: {screen_text(shown)!r}")

        # Explorer's "Copy as path", pasted: the quotes are not the name's.
        quoted = os.path.join(work, "quoted")
        os.mkdir(quoted)
        shutil.copy(sample, os.path.join(quoted, TYPED_NAME))
        typed = '"' + windows_path(os.path.join(quoted, TYPED_NAME)) + '"'
        shown, status, waited = run_in_console(wrapper, quoted, typed)
        if status != 0 or files_of(quoted, "utf-8") != files_of(native_folder, "cp932"):
            failures.append(f"a name in quotes gave {status}: {screen_text(shown)!r}")

        # Dropped twice: two new folders beside the file, each with the Linux program's files;
        # the rows are those of the name given on standard input.
        drops = os.path.join(work, "drops")
        os.mkdir(drops)
        dropped = os.path.join(drops, TYPED_NAME)
        shutil.copy(sample, dropped)
        outputs = files_of(native_folder, "cp932")
        del outputs[TYPED_NAME]
        for folder_name in ("見本", "見本-2"):
            shown, status, waited = run_in_console(wrapper, work, None, [windows_path(dropped)])
            on_screen, named = closing_folder(screen_text(shown))
            made = os.path.join(drops, folder_name)
            if status != 0 or not waited or named != windows_path(made):
                failures.append(f"a drop gave {status}, waited: {waited}, folder {named!r}: "
                                f"{screen_text(shown)!r}")
                continue
            if on_screen.rstrip("\n") != rows.rstrip("\n"):
                failures.append(f"a drop's window shows\n{on_screen}\ninstead of\n{rows}")
            if files_of(made, "utf-8") != outputs:
                failures.append(f"the files in {folder_name} differ from the Linux program's")
        # A dropped file that is gone: its failure line, no empty folder left behind, and the
        # window still waits.
        shown, status, waited = run_in_console(
            wrapper, work, None, [windows_path(os.path.join(drops, "gone.txt"))])
        if status != 29 or "railconv: severe (29): file not found" not in shown or not waited \
                or "No output files were written." not in shown \
                or os.path.exists(os.path.join(drops, "gone")):
            failures.append(f"a drop of a missing file gave {status}, waited: {waited}: "
                            f"{screen_text(shown)!r}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print("console window: rows in Unicode, the typed name read in Unicode, a drop "
              "converted into a new folder beside the file, the window waiting for a key")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The name typed at a terminal: railconv on a pseudo-terminal, with libedit's line editing
in a UTF-8 locale (where libedit is installed) and without it in the C locale.

Usage: terminal_prompt.py RAILCONV TINY_NETWORK

A path in quotes (as a terminal pastes a dragged file), with "\\ " escapes or starting with
"~/" must convert as the plain name does, every output byte the same; Tab completes a file
name and the arrow keys edit the line, none of their bytes reaching the name; a name over 80
bytes gets a hint saying where it was cut. Piped input is read exactly: the quotes stay.
"""
import ctypes.util
import os
import pty
import select
import shutil
import subprocess
import sys
import tempfile
import time

DATA = "rail 2K.txt"


def run_on_terminal(program, folder, keys, locale, home, arguments=()):
    """Runs the program on a pseudo-terminal in `folder`, types `keys` once the prompt is
    shown, and gives back everything shown and the exit status."""
    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(folder)
        os.environ.update(LC_ALL=locale, HOME=home, TERM="xterm")
        os.execv(program, [program, *arguments])
    shown = b""
    typed = False
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.2)
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            shown += chunk
        elif not typed and b">> " in shown:
            for key in keys:  # one at a time, as typed, so that the editor sees each key
                os.write(fd, key)
                time.sleep(0.05)
            typed = True
    else:
        os.kill(pid, 9)
    _, status = os.waitpid(pid, 0)
    os.close(fd)
    return shown, os.waitstatus_to_exitcode(status)


def outputs(folder):
    files = {}
    for name in os.listdir(folder):
        if name != DATA and os.path.isfile(os.path.join(folder, name)):
            with open(os.path.join(folder, name), "rb") as f:
                files[name] = f.read()
    return files


def main():
    program, tiny = (os.path.abspath(path) for path in sys.argv[1:3])
    have_libedit = ctypes.util.find_library("edit") is not None
    failures = []
    work = tempfile.mkdtemp()
    try:
        home = os.path.join(work, "home")
        os.mkdir(home)
        shutil.copy(tiny, os.path.join(home, DATA))

        def fresh(name):
            folder = os.path.join(work, name)
            os.mkdir(folder)
            shutil.copy(tiny, os.path.join(folder, DATA))
            return folder

        left = b"\x1b[D"
        cases = [
            ("a dragged path in quotes", [f"'{work}/drag/{DATA}' ".encode(), b"\r"], "drag", True),
            ("double quotes", [f'"{DATA}"'.encode(), b"\r"], "double", True),
            ("escaped blanks", [b"rail\\ 2K.txt\r"], "escaped", True),
            ("the home folder", [b"~/rail\\ 2K.txt\r"], "home", True),
            ("Tab completes", [b"rail\\ 2", b"\t", b"\r"], "completed", have_libedit),
            ("arrows edit", [b"rail 2Kx.txt", left, left, left, left, b"\x7f", b"\r"], "edited",
             have_libedit),
        ]
        for locale in ("C.UTF-8", "C"):
            # The outputs of the name given plainly on standard input; their names follow the
            # locale.
            reference = fresh(f"reference-{locale}")
            done = subprocess.run([program], cwd=reference, input=DATA.encode() + b"\n",
                                  capture_output=True, env=dict(os.environ, LC_ALL=locale))
            expected = outputs(reference)
            if done.returncode != 0 or len(expected) != 3:
                failures.append(f"the plain run gave {done.returncode}: {done.stderr!r}")
            editing = locale != "C"
            for what, keys, name, applies in cases:
                if not applies or (not editing and name in ("completed", "edited")):
                    continue
                folder = fresh(f"{name}-{locale}")
                if name == "drag":
                    os.rename(folder, os.path.join(work, "drag"))
                    folder = os.path.join(work, "drag")
                shown, status = run_on_terminal(program, folder, keys, locale, home)
                got = outputs(folder)
                if status != 0 or got != expected:
                    failures.append(f"{what} ({locale}): status {status}, files "
                                    f"{sorted(got) if got != expected else 'the same'}: "
                                    f"{shown[-300:]!r}")
                if shown.count(b">> ") != 1:
                    failures.append(f"{what} ({locale}): the prompt is shown "
                                    f"{shown.count(b'>> ')} times")
                shutil.rmtree(folder)

            long_name = "a" * 85
            shown, status = run_on_terminal(program, fresh(f"long-{locale}"),
                                            [long_name.encode(), b"\r"], locale, home)
            hint = f"this one was cut to '{'a' * 80}', before 'aaaaa'"
            if status != 29 or hint.encode() not in shown:
                failures.append(f"a name over 80 bytes ({locale}): {status}, {shown[-400:]!r}")
            # On the command line, the same cut and the same hint.
            shown, status = run_on_terminal(program, fresh(f"long-named-{locale}"), [], locale,
                                            home, [long_name])
            if status != 29 or hint.encode() not in shown:
                failures.append(f"a named file over 80 bytes ({locale}): {status}, "
                                f"{shown[-400:]!r}")

        # Piped, the quotes are the name's own: no file by that name.
        piped = fresh("piped")
        done = subprocess.run([program], cwd=piped, input=f"'{DATA}'\n".encode(),
                              capture_output=True, env=dict(os.environ, LC_ALL="C.UTF-8"))
        if done.returncode != 29 or outputs(piped):
            failures.append(f"piped quotes gave {done.returncode}: {done.stderr!r}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print("terminal prompt: quotes, escapes and ~/ read as a shell would"
              + (", Tab and arrows edited by libedit" if have_libedit else " (no libedit)"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

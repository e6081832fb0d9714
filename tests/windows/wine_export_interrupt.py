#!/usr/bin/env python3
"""Ctrl+C while railconv-export.exe draws a map under Wine (which passes SIGINT on as Ctrl+C):
one line on standard error names OUTPUT and says that nothing was written, the run ends with
STATUS_CONTROL_C_EXIT (0xC000013A, whose low byte 0x3A is the status that Linux sees), and
neither OUTPUT nor the private file beside it is left.

Usage: wine_export_interrupt.py WINE_WRAPPER EXPORT_EXE RAILGEN
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from wine_interrupting import STATUS_SEEN_FROM_LINUX, verdict, write_network


def reading(pid, name):
    """Whether process `pid` has the file `name` open: the run has begun."""
    try:
        return any(os.readlink(f"/proc/{pid}/fd/{fd}").endswith(name)
                   for fd in os.listdir(f"/proc/{pid}/fd"))
    except OSError:
        return False


def main():
    wrapper, exe, railgen = (os.path.abspath(path) for path in sys.argv[1:4])
    work = tempfile.mkdtemp()
    try:
        # A network big enough that the map is still being drawn a moment after the file opens.
        write_network(railgen, work, "1")
        run = subprocess.Popen([wrapper, "rail.txt", "rail.html"], cwd=work,
                               env=dict(os.environ, RAILCONV_WINDOWS_EXE=exe),
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        deadline = time.monotonic() + 60
        while not reading(run.pid, "/rail.txt") and run.poll() is None:
            if time.monotonic() > deadline:
                break
            time.sleep(0.01)
        time.sleep(0.2)
        run.send_signal(signal.SIGINT)
        out, errors = run.communicate(timeout=120)
        left = sorted(name for name in os.listdir(work) if name != "rail.txt")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    failures = []
    if run.returncode == 0:
        failures.append("the run had ended before the interruption: a bigger network is needed")
    elif run.returncode != STATUS_SEEN_FROM_LINUX:
        failures.append(f"exit status {run.returncode}")
    if not (errors.startswith(b"railconv-export: ") and
            errors.endswith(b"rail.html: interrupted (Ctrl+C); nothing was written\n") and
            errors.count(b"\n") == 1):
        failures.append(f"standard error {errors!r}")
    if out:
        failures.append(f"standard output {out!r}")
    if left:
        failures.append(f"left behind: {left}")
    return verdict(failures, "Ctrl+C: the line, STATUS_CONTROL_C_EXIT and nothing left")


if __name__ == "__main__":
    sys.exit(main())

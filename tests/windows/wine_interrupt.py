#!/usr/bin/env python3
"""Ctrl+C during a run of railconv.exe under Wine (which passes SIGINT on as Ctrl+C): one line
on standard error says that the files are incomplete, and the run ends with
STATUS_CONTROL_C_EXIT (0xC000013A, whose low byte 0x3A is the status that Linux sees).

Usage: wine_interrupt.py WINE_WRAPPER RAILGEN
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from wine_interrupting import STATUS_SEEN_FROM_LINUX, verdict, write_network

LINE = b"railconv: interrupted (Ctrl+C): the files in this folder are incomplete\r\n"


def main():
    wrapper, railgen = (os.path.abspath(path) for path in sys.argv[1:3])
    work = tempfile.mkdtemp()
    try:
        # A network big enough that the run is still writing track files a second in.
        write_network(railgen, work, "0.3")
        run = subprocess.Popen([wrapper], cwd=work, stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        run.stdin.write(b"rail.txt\n")
        run.stdin.close()
        # The first console row: the run has begun.
        shown = run.stdout.read(40)
        time.sleep(1)
        run.send_signal(signal.SIGINT)
        shown += run.stdout.read()
        errors = run.stderr.read()
        status = run.wait(timeout=120)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    failures = []
    if errors != LINE:
        failures.append(f"standard error {errors!r}")
    if status != STATUS_SEEN_FROM_LINUX:
        failures.append(f"exit status {status}")
    if b"LINE DATA:" in shown:
        failures.append("the run had ended before the interruption: a bigger network is needed")
    return verdict(failures, "Ctrl+C: the line and STATUS_CONTROL_C_EXIT")


if __name__ == "__main__":
    sys.exit(main())

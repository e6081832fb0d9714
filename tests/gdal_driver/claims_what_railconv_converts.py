#!/usr/bin/env python3
"""ogrinfo, through the plugin, on generated railway data files and their mutations (those of
the differential test: blanks, commas, signs, cut rows and files, header values of every
list-directed form): a file railconv converts opens with the Railway driver, and a file railconv
stops on fails to open with railconv's own failure line (or its capacity limit) as GDAL's error,
never a bare "Unable to open".

usage: claims_what_railconv_converts.py RAILGEN RAILCONV PLUGIN_DIR [FILES]
"""
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                                "difftest"))
import difftest  # noqa: E402


def railconv_outcome(railconv, path):
    """railconv's exit status and its failure line (without CR LF) on the file."""
    with tempfile.TemporaryDirectory() as folder:
        run = subprocess.run([railconv], input=path.encode() + b"\n", cwd=folder,
                             capture_output=True, env=dict(os.environ, LC_ALL="C"), timeout=60)
    return run.returncode, run.stderr.decode("latin-1").rstrip("\r\n")


def main():
    railgen, railconv, plugin_dir = (os.path.abspath(argument) for argument in sys.argv[1:4])
    count = int(sys.argv[4]) if len(sys.argv) > 4 else 150
    environment = dict(os.environ, GDAL_DRIVER_PATH=plugin_dir, LC_ALL="C")
    failures = []
    tally = {"converted": 0, "stopped": 0}
    with tempfile.TemporaryDirectory() as work:
        bases = []
        for seed in (1, 2, 3):
            path = os.path.join(work, f"gen{seed}.txt")
            subprocess.run([railgen, "--seed", str(seed), "--scale", "0.002", "--out", path],
                           check=True)
            bases.append(open(path, "rb").read())
        path = os.path.join(work, "sample.txt")
        subprocess.run([railgen, "--sample", "--out", path], check=True)
        bases.append(open(path, "rb").read())
        rng = random.Random(27)
        for index in range(count):
            path = os.path.join(work, f"m{index:03d}.txt")
            with open(path, "wb") as file:
                file.write(difftest.mutate(rng.choice(bases), rng))
            status, line = railconv_outcome(railconv, path)
            opened = subprocess.run(["ogrinfo", "-ro", "-so", path], capture_output=True,
                                    env=environment, timeout=60)
            errors = opened.stderr.decode("latin-1")
            if status == 0:
                tally["converted"] += 1
                if opened.returncode != 0 or b"using driver `Railway'" not in opened.stdout:
                    failures.append(f"{path}: railconv converts it, the driver does not open "
                                    f"it: {errors.strip()}")
                continue
            tally["stopped"] += 1
            expected = (f"railconv: {path}: stopped at a capacity limit" if status == 1 else line)
            if opened.returncode == 0 or f"ERROR 4: {expected}" not in errors:
                failures.append(f"{path}: railconv stops with {expected!r}; ogrinfo says "
                                f"{errors.strip()!r}")
    for failure in failures:
        print("FAIL " + failure)
    print(f"{tally['converted']} files railconv converts, {tally['stopped']} it stops on")
    print(f"{count - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Differential test: railconv against the independent Python model of the same rules.

Generates railway data files (railgen), mutates them in ways that hit the edges of the
field rules (blanks, commas, signs, cut rows, odd counts, hostile names, route codes beyond
eight digits), runs both programs on each file in the same folder path, and compares the
console bytes, the failure line, the exit status and every file left in the folder, by name.  The cases take turns
through the ways of naming the output files: Shift-JIS and UTF-8 names, each chosen by the
locale and by the option.
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile

# (LC_ALL, arguments) of each file-name mode.
NAME_MODES = [
    ("C", []),
    ("C.UTF-8", []),
    ("C.UTF-8", ["--file-names=shift-jis"]),
    ("C", ["--file-names=utf-8"]),
]

MODEL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "oracle", "railconv_model.py")


def mutate(data: bytes, rng: random.Random) -> bytes:
    rows = data.split(b"\n")
    for _ in range(rng.randint(1, 4)):
        if not rows:
            break
        i = rng.randrange(len(rows))
        row = bytearray(rows[i])
        kind = rng.randrange(15)
        if kind == 0 and row:  # a byte becomes a blank
            row[rng.randrange(len(row))] = 0x20
        elif kind == 1 and row:  # a comma inside a field
            row[rng.randrange(len(row))] = 0x2C
        elif kind == 2 and row:  # a sign somewhere
            row[rng.randrange(len(row))] = rng.choice(b"+-")
        elif kind == 3:  # the file is cut here
            rows = rows[: i + 1]
            rows[-1] = bytes(row[: rng.randrange(len(row) + 1)])
            continue
        elif kind == 4 and row:  # the row is cut short
            row = row[: rng.randrange(len(row))]
        elif kind == 5:  # a row goes missing
            del rows[i]
            continue
        elif kind == 6:  # a row is doubled
            rows.insert(i, bytes(row))
        elif kind == 7 and row:  # a hostile byte
            row[rng.randrange(len(row))] = rng.choice(b"/.\x00\t\x81\x40'\"*\x80\xa0\xfd\xff\x87\xfa")
        elif kind == 8 and len(rows) > 1:  # the header changes
            fields = rows[1].split()
            if fields:
                j = rng.randrange(len(fields))
                fields[j] = str(rng.choice([0, -1, 1, 2, 5, 7, int(fields[j]) + rng.randint(-3, 3)
                                            if fields[j].lstrip(b"-").isdigit() else 0])).encode()
                rows[1] = b" ".join(fields) + (b"\r" if rows[1].endswith(b"\r") else b"")
            continue
        elif kind == 9 and row:  # a digit changes
            digits = [k for k, c in enumerate(row) if 0x30 <= c <= 0x39]
            if digits:
                row[rng.choice(digits)] = rng.choice(b"0123456789")
        elif kind == 10:  # a long run of one byte
            row = row + bytes([rng.choice(b" 9/")]) * rng.randint(1, 90)
        elif kind == 11 and row:  # the CR goes or doubles
            row = row.rstrip(b"\r") + rng.choice([b"", b"\r\r"])
        elif kind == 12 and len(rows) > 1:  # list-directed forms in the header
            fields = rows[1].rstrip(b"\r").split()
            if fields:
                j = rng.randrange(len(fields))
                fields[j] = rng.choice([b",", b",,", b"/", b"2*", b"1*" + fields[j], b"0*5",
                                        fields[j] + b".9", fields[j] + b"e0", fields[j] + b"D0",
                                        b"'" + fields[j] + b"'", b"\t" + fields[j], b"", b"\n"])
                rows[1] = b" ".join(fields) + b"\r"
            continue
        elif kind == 13:  # the title opens a quoted value, or is blank
            rows[0] = rng.choice([b"'title", b"'it''s' rest", b"\"a b\"", b"", b"   ", b",", b"/",
                                  b"2*x"]) + b"\r"
            continue
        elif kind == 14:  # a route code of more than eight digits, or below zero
            routes = [k for k, r in enumerate(rows) if r.startswith(b"RT ")]
            if routes:
                k = rng.choice(routes)
                code = rng.choice([-1, -9000000, -99999999, 100000000, 2147483647, 9999999999])
                rows[k] = rows[k][:3] + b"%10d" % code + rows[k][13:]
            continue
        rows[i] = bytes(row)
    return b"\n".join(rows)


def run(command, folder, typed, locale):
    environment = dict(os.environ, LC_ALL=locale)
    result = subprocess.run(command, cwd=folder, input=typed, capture_output=True, timeout=120,
                            env=environment)
    files = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        with open(path, "rb") as f:
            files[name] = f.read()
    return result.stdout, result.stderr, result.returncode, files


def first_difference(a, b):
    labels = ["console", "stderr", "exit status", "files"]
    for label, x, y in zip(labels, a, b):
        if x != y:
            if label == "files":
                for name in sorted(set(x) | set(y)):
                    if x.get(name) != y.get(name):
                        return f"file {name!r}: railconv {x.get(name, b'<none>')[:400]!r} model {y.get(name, b'<none>')[:400]!r}"
            return f"{label}: railconv {x[:600]!r} model {y[:600]!r}"
    return None


# Windows refuses these one-byte characters in a file name, or reads them as path syntax.
WINDOWS_REFUSED = set(b'/\\:*?"<>|') | set(range(0x20)) | {0x7F}


def is_control(text: str) -> bool:
    """C0, DEL or C1: characters a file name would hold unseen."""
    return any(ord(c) <= 0x1F or 0x7F <= ord(c) <= 0x9F for c in text)


def is_lead_byte(b):
    return 0x81 <= b <= 0x9F or 0xE0 <= b <= 0xFC


def is_trail_byte(b):
    return 0x40 <= b <= 0xFC and b != 0x7F


def windows_file_name(name: bytes) -> bytes:
    """The Shift-JIS name that the Windows build gives a file whose name is built as `name`
    (the whole name, the route code's prefix too): each refused one-byte character, each
    character with no Unicode form and each whose form is a control character becomes "_"."""
    out = bytearray()
    i = 0
    while i < len(name):
        width = 2 if is_lead_byte(name[i]) and i + 1 < len(name) and is_trail_byte(name[i + 1]) else 1
        character = name[i:i + width]
        try:
            converts = not is_control(character.decode("cp932"))
        except UnicodeDecodeError:
            converts = False
        refused = width == 1 and character[0] in WINDOWS_REFUSED
        out += b"_" if refused or not converts else character
        i += width
    return bytes(out)


def as_on_windows(outcome, folder):
    """The model's outcome as the Windows build would give it under Wine: file names in
    Unicode (UTF-8 on Linux) and failure lines with Windows paths. None when the outcome
    cannot be carried over: two track file names that Windows takes for one."""
    console, stderr, status, files = outcome
    renamed = {}
    for name, data in files.items():
        windows = windows_file_name(os.fsencode(name)).decode("cp932")
        if windows.casefold() in {n.casefold() for n in renamed}:
            return None
        renamed[windows] = data
    prefix = os.fsencode(os.path.realpath(folder)) + b"/"
    at = stderr.rfind(b", file ")
    if at >= 0 and stderr.endswith(b"\r\n"):
        path = stderr[at + 7:-2]
        name = path[len(prefix):] if path.startswith(prefix) else b""
        windows_path = b"Z:" + prefix.replace(b"/", b"\\") + windows_file_name(name)
        stderr = stderr[:at + 7] + windows_path + b"\r\n"
    return console, stderr, status, renamed


def compare(railconv, data, typed_name, workdir, host, mode):
    folder = os.path.join(workdir, "run")
    outcomes = []
    locale, arguments = mode
    for command in ([os.path.abspath(railconv)] + arguments, [sys.executable, MODEL] + arguments):
        shutil.rmtree(folder, ignore_errors=True)
        os.mkdir(folder)
        with open(os.path.join(folder, typed_name), "wb") as f:
            f.write(data)
        outcomes.append(run(command, folder, typed_name.encode() + b"\n", locale))
    if host == "windows":
        outcomes[1] = as_on_windows(outcomes[1], folder)
        if outcomes[1] is None:
            return None, "skipped"
    return first_difference(*outcomes), outcomes[0][2]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--railconv", required=True)
    parser.add_argument("--railgen", required=True)
    parser.add_argument("--seeds", type=int, default=20)
    parser.add_argument("--mutations", type=int, default=5)
    parser.add_argument("--scale", type=float, default=0.0005)
    parser.add_argument("--keep", help="folder to keep the failing inputs in")
    parser.add_argument("--host", choices=["posix", "windows"], default="posix",
                        help="windows: --railconv runs the Windows build (under Wine)")
    parser.add_argument("--locale", help="run every case in this locale (LC_ALL), in each "
                        "file-name option, in place of the usual modes")
    args = parser.parse_args()
    name_modes = NAME_MODES
    if args.locale:
        name_modes = [(args.locale, []), (args.locale, ["--file-names=shift-jis"]),
                      (args.locale, ["--file-names=utf-8"])]
    failures = 0
    skipped = 0  # outcomes that do not carry over to the host
    statuses = {}
    with tempfile.TemporaryDirectory() as workdir:
        for seed in range(1, args.seeds + 1):
            base = subprocess.run([args.railgen, "--seed", str(seed), "--scale", str(args.scale)],
                                  capture_output=True, check=True).stdout
            rng = random.Random(seed)
            for m in range(args.mutations + 1):
                data = base if m == 0 else mutate(base, rng)
                typed = "rail2K.txt" if (seed + m) % 3 == 0 else "rail.txt"
                # The Windows build names its files in Unicode whatever the locale or option:
                # the model's Shift-JIS names are carried over instead.
                mode = name_modes[0 if args.host == "windows" else (seed + m) % len(name_modes)]
                difference, status = compare(args.railconv, data, typed, workdir, args.host, mode)
                if status == "skipped":
                    skipped += 1
                    continue
                statuses[status] = statuses.get(status, 0) + 1
                if difference:
                    failures += 1
                    print(f"seed {seed} mutation {m} ({typed}, {mode}): {difference}")
                    if args.keep:
                        os.makedirs(args.keep, exist_ok=True)
                        with open(os.path.join(args.keep, f"seed{seed}-m{m}-{typed}"), "wb") as f:
                            f.write(data)
    total = sum(statuses.values())
    print(f"exit statuses seen: {dict(sorted(statuses.items()))}")
    print(f"{total - failures} passed, {failures} failed"
          + (f", {skipped} skipped (track file names equal but for letter case)" if skipped else ""))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Rewrites a railway data file with its line records riffled: the first and the second half
of the line section taken in turn, so that most routes' lines come back to their track file
after another route's line. Everything else stays byte for byte.

usage: bench/riffle_lines.py INPUT OUTPUT
"""
import re
import sys


def line_records(rows):
    """The line section's records, each its header row and its reference rows."""
    records, i = [], 0
    while i < len(rows):
        count = int(rows[i][47:53].strip() or b"0")
        size = 1 + (count - 1) // 5 + 1 if count > 0 else 2  # an empty reference row
        records.append(rows[i:i + size])
        i += size
    return records


def main():
    source, target = sys.argv[1], sys.argv[2]
    with open(source, "rb") as f:
        rows = f.read().split(b"\n")
    counts = [int(v) for v in re.split(rb"[ ,]+", rows[1].strip())]
    node_rows, link_rows, line_rows = counts[1], counts[2], counts[3]
    first = 2 + node_rows + link_rows
    records = line_records(rows[first:first + line_rows])
    half = (len(records) + 1) // 2
    riffled = []
    for a, b in zip(records[:half], records[half:] + [None]):
        riffled.append(a)
        if b is not None:
            riffled.append(b)
    body = [row for record in riffled for row in record]
    assert len(body) == line_rows
    with open(target, "wb") as f:
        f.write(b"\n".join(rows[:first] + body + rows[first + line_rows:]))


if __name__ == "__main__":
    main()

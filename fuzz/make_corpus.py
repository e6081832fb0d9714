#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into fuzz/corpus/<target>/.

Seeds come from the end-to-end fixtures (tests/e2e/fixtures/*/input*.txt), the bundled
sample (examples/sample.txt, when present), files made by railgen (--railgen PATH: its small
sample and a tiny seeded network), and a few hand-made rows of every record kind, written in
the columns of railconv's record layout (input/record_layout.h, read here). The corpus
is kept small: a few dozen files, well under 1 MB in all.

    python3 fuzz/make_corpus.py [--railgen build/tools/railgen/railgen]
"""

import argparse
import pathlib
import re
import shutil
import subprocess
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"
LAYOUT_HEADER = ROOT / "input" / "record_layout.h"
ITEMS_PER_ROW = int(re.search(r"kItemsPerRow = (\d+);", LAYOUT_HEADER.read_text()).group(1))


def sjis(text):
    return text.encode("shift_jis")


def read_layouts():
    """The record layout of railconv's readers (input/record_layout.h), read from its rows:
    for each layout (kNodeRecord, kPointItem, ...) its tag and its fields in column order, as
    (name, first column, width, kind). The rows are checked as the header checks them, so that
    a change of their form stops the script rather than shifting a column."""
    text = LAYOUT_HEADER.read_text()
    layouts = {}
    for match in re.finditer(r'(k\w+) = layoutOf\("([^"]*)", (k\w+)\);', text):
        name, tag, rows = match.groups()
        table = re.search(r"Field<(\w+)> " + rows + r"\[\] = \{(.*?)\n\};", text, re.S)
        assert table, f"{LAYOUT_HEADER}: no rows {rows}"
        id_type, body = table.groups()
        fields = [(f, int(first), int(width), kind) for f, first, width, kind in re.findall(
            r"\{" + id_type + r"::(\w+), (\d+), (\d+), FieldKind::(\w+)\}", body)]
        assert len(fields) == body.count("{"), (name, body)
        column = 1
        for f, first, width, kind in fields:
            assert first == column and width > 0 and kind in ("int32", "int64", "text"), (name, f)
            column += width
        assert not tag or (fields[0][3] == "text" and fields[0][2] == len(tag)), name
        layouts[name] = (tag.encode(), fields)
    expected = {"kNodeRecord", "kLinkHeader", "kPointItem", "kLineHeader", "kReferenceItem",
                "kStationRecord", "kRouteRecord"}
    assert expected <= set(layouts), f"{LAYOUT_HEADER}: no layout {expected - set(layouts)}"
    return layouts


LAYOUTS = read_layouts()


def field(value, width):
    text = str(value).rjust(width).encode()
    assert len(text) == width, (value, width)
    return text


def record(layout, **values):
    """A row of `layout`'s fields in order: an integer right-aligned ("" leaves it blank), a
    text's Shift-JIS bytes left-aligned; a field not given is 0, the tag the layout's."""
    tag, fields = LAYOUTS[layout]
    row = b""
    for name, _, width, kind in fields:
        if name == fields[0][0] and tag:
            row += tag
        elif kind == "text":
            text = sjis(values.pop(name, ""))
            assert len(text) <= width, (layout, name)
            row += text.ljust(width)
        else:
            row += field(values.pop(name, 0), width)
    assert not values, (layout, values)
    return row


def node(number, lon, lat, is_station, code):
    return record("kNodeRecord", number=number, mesh=5740, longitude=lon, latitude=lat,
                  stationFlag=is_station, stationCode=code if code else "", prefecture=4,
                  linkEnds=2, elevation=10, lineSerial=1)


def link_header(key_a, key_b, points):
    return record("kLinkHeader", keyA=key_a, keyB=key_b, pointCount=points)


def point_rows(points):
    rows = []
    for start in range(0, max(len(points), 1), ITEMS_PER_ROW):
        rows.append(b"".join(record("kPointItem", longitude=lon, latitude=lat)
                             for lon, lat in points[start:start + ITEMS_PER_ROW]))
    return rows


def line_header(flag, route_code, refs):
    return record("kLineHeader", serial=1, lineFlag=flag, routeCode=route_code,
                  referenceCount=refs)


def reference_rows(refs):
    rows = []
    for start in range(0, max(len(refs), 1), ITEMS_PER_ROW):
        rows.append(b"".join(record("kReferenceItem", keyA=a, keyB=b)
                             for a, b in refs[start:start + ITEMS_PER_ROW]))
    return rows


def station(code, name):
    return record("kStationRecord", code=code, name=name)


def route(code, kind, name):
    return record("kRouteRecord", code=code, kind=kind, name=name)


def railway_file(title, nodes, links, lines, stations, routes, eol=b"\r\n"):
    """A whole railway data file; links and lines are (header args, items) pairs."""
    link_rows = []
    for (key_a, key_b), points in links:
        link_rows.append(link_header(key_a, key_b, len(points)))
        link_rows.extend(point_rows(points))
    line_rows = []
    for (flag, code), refs in lines:
        line_rows.append(line_header(flag, code, len(refs)))
        line_rows.extend(reference_rows(refs))
    header = " ".join(str(v) for v in (0, len(nodes), len(link_rows), len(line_rows),
                                        len(stations), 0, len(routes))).encode()
    rows = [sjis(title), header] + nodes + link_rows + line_rows + stations + routes
    return eol.join(rows) + eol


def hand_made_files():
    """Small whole files: each shows one feature of a run."""
    nodes = [node(1, 5031616, 1284524, 0, 0), node(2, 5031700, 1284600, 1, 1001),
             node(3, 5031820, 1284650, 1, 1002)]
    links = [((1001, 2001), [(5031616, 1284524), (5031700, 1284600), (5031820, 1284650)]),
             ((1002, 2002), [(5032000 + 10 * i, 1284800 + 5 * i) for i in range(7)])]
    lines = [((1, 21000300), [(1001, 2001)]), ((1, 21000301), [(1002, 2002), (9, 9)]),
             ((0, 21000300), [(1001, 2001)]), ((1, 55500000), [(1002, 2002)])]
    stations = [station(1001, "仙台 駅")]
    routes = [route(21000300, 1, "東北 本線"), route(21000301, 3, "仙山線"),
              route(11000100, 2, "山手　線")]
    files = {
        "small_network.txt": railway_file("小さな路線網", nodes, links, lines, stations, routes),
        "lf_rows.txt": railway_file("LF", nodes, links, lines, stations, routes, eol=b"\n"),
        "hostile_names.txt": railway_file(
            "names", [], [((1, 2), [(1, 2)])], [((1, 100), [(1, 2)]), ((1, 200), [(1, 2)]),
                                               ((1, 300), [(1, 2)]), ((1, 400), [(1, 2)])],
            [], [route(100, 3, "../up"), route(200, 3, "a/b"), route(300, 3, ".hidden"),
                 route(400, 3, "\x01\x1f")]),
        "duplicate_route_file.txt": railway_file(
            "dup", [], [((1, 2), [(1, 2)])], [((1, 100), [(1, 2)]), ((1, 200), [(1, 2)])],
            [], [route(100, 3, "same"), route(200, 3, "same")]),
        "npk_at_limit.txt": railway_file("npk", [], [((1, 2), [(i, i) for i in range(500)])],
                                         [], [], []),
        "npe_over_limit.txt": railway_file("npe", [], [((1, 2), [(1, 2)])],
                                           [((1, 100), [(1, 2)] * 1501)], [], []),
        "title_header_only.txt": b"'a quoted '' title'\r\n0,0,0,0,0,0,0\r\n",
        "header_forms.txt": b"T\r\n0 2*0 0, ,0 1.5E0 /\r\n",
        "cut_in_links.txt": railway_file("cut", [], links, [], [], [])[:-40],
    }
    return files


def grouped_record_seeds():
    """fuzz_records: byte 0 chooses the reader, byte 1 is the item count + 8."""
    def seed(mode, count, rows):
        return bytes([mode, count + 8]) + b"\r\n".join(rows) + b"\r\n"

    points = [(5031616 + i, 1284524 - i) for i in range(12)]
    refs = [(1000 + i, 2000 + i) for i in range(7)]
    return {
        "title.bin": seed(0, 0, [sjis("鉄道 データ"), b"", b"'two'' rows"]),
        "header.bin": seed(1, 0, [b"0 1 2 3 4 5 6", b"1,2,,4", b"5 6 7"]),
        "skip.bin": seed(2, 3, [b"a", b"b", b"c", b"d"]),
        "node.bin": seed(3, 0, [node(1, 5031616, 1284524, 1, 1001), node(2, -1, 0, 0, 0)]),
        "link_header.bin": seed(4, 0, [link_header(1001, 2001, 3), link_header(1, 2, 0)]),
        "link_points.bin": seed(5, 12, point_rows(points) + point_rows(points)),
        "line_header.bin": seed(6, 0, [line_header(1, 21000300, 2), line_header(0, 1, 0)]),
        "line_references.bin": seed(7, 7, reference_rows(refs) + reference_rows(refs)),
        "station.bin": seed(8, 0, [station(1001, "仙台"), station(-5, "")]),
        "route.bin": seed(9, 0, [route(21000300, 1, "東北本線"), route(5, 5, "x")]),
    }


def field_seeds():
    def int_seed(width, wide, column, row):
        return bytes([width, 1 if wide else 0, column]) + row

    def char_seed(width, length, column, row):
        return bytes([width, length, column]) + row

    ints = {
        "blanks_and_digits.bin": int_seed(6, False, 0, b"    12"),
        "blank_inside.bin": int_seed(6, False, 0, b"  1 2 "),
        "sign_blanks.bin": int_seed(6, False, 0, b"  -  5"),
        "comma.bin": int_seed(6, False, 0, b"12,34567890"),
        "over_32_bits.bin": int_seed(10, False, 0, b"2147483648"),
        "int64_min.bin": int_seed(20, True, 0, b"-9223372036854775808"),
        "beyond_row.bin": int_seed(8, False, 20, b"short row"),
        "bad_bytes.bin": int_seed(6, True, 3, b"ND  1.5\t-"),
    }
    chars = {
        "narrow.bin": char_seed(58, 60, 16, b"RT   21000300  0 1" + sjis("東北本線").ljust(58)),
        "wide.bin": char_seed(80, 60, 0, b"x" * 60),
        "short_row.bin": char_seed(60, 60, 3, b"ST 1001"),
        "split_character.bin": char_seed(3, 2, 1, sjis("線路")),
    }
    return ints, chars


def list_seeds(fixture_inputs):
    seeds = {
        "plain.bin": b"TITLE\r\n0 3 4 4 1 0 41\r\n",
        "quoted.bin": b"'quoted title'\r\n\"x\"\r\n",
        "quoted_rows.bin": b"'over\r\nrows'' here'\r\n1 2 3\r\n",
        "nulls.bin": b",,3,,5\r\n6 7\r\n",
        "repeat.bin": b"3*1 2* 9\r\n",
        "slash.bin": b"1 2 /\r\n",
        "reals.bin": b"1.9 -2.5 1e3 4D1 .5 5. +7\r\n",
        "blank_rows.bin": b"\r\n   \r\n\tT\r\n1\r\n2 3 4 5 6 7\r\n",
        "too_big.bin": b"T\r\n2147483648\r\n",
    }
    for name, data in fixture_inputs.items():
        rows = data.split(b"\n")
        seeds["fixture_" + name] = b"\n".join(rows[:2]) + b"\n"
    return seeds


def write(target, files):
    """Replaces the seeds of `target`; the folders of other targets (the GDAL driver's
    hand-made track files and points files) are left as they are."""
    folder = CORPUS / target
    if folder.exists():
        shutil.rmtree(folder)
    folder.mkdir(parents=True)
    for name, data in files.items():
        (folder / name).write_bytes(data)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--railgen", help="railgen binary for generated seeds")
    options = parser.parse_args()

    fixture_inputs = {}
    for path in sorted((ROOT / "tests" / "e2e" / "fixtures").glob("*/input*.txt")):
        fixture_inputs[path.parent.name + ".txt"] = path.read_bytes()
    sample = ROOT / "examples" / "sample.txt"
    if sample.exists():
        fixture_inputs["sample.txt"] = sample.read_bytes()
    if options.railgen:
        with tempfile.TemporaryDirectory() as work:
            for name, arguments in (("railgen_sample.txt", ["--sample"]),
                                    ("railgen_tiny.txt", ["--seed", "7", "--scale", "0.0005"])):
                out = pathlib.Path(work) / name
                subprocess.run([options.railgen, *arguments, "--out", str(out)], check=True)
                fixture_inputs[name] = out.read_bytes()

    # The same bytes under two names add nothing to a corpus.
    unique = {}
    for name, data in fixture_inputs.items():
        if data not in unique.values():
            unique[name] = data
    fixture_inputs = unique

    whole = dict(fixture_inputs)
    whole.update(hand_made_files())
    write("fuzz_whole_run", whole)
    # The export reads the same files as a whole run.
    write("fuzz_export_walk", whole)
    records = grouped_record_seeds()
    for name, data in fixture_inputs.items():
        records["file_order_" + name] = bytes([10, 8]) + data
    write("fuzz_records", records)
    ints, chars = field_seeds()
    write("fuzz_int_field", ints)
    write("fuzz_char_field", chars)
    write("fuzz_list_values", list_seeds(fixture_inputs))

    total = sum(p.stat().st_size for p in CORPUS.rglob("*") if p.is_file())
    count = sum(1 for p in CORPUS.rglob("*") if p.is_file())
    print(f"{count} seed files, {total} bytes in {CORPUS.relative_to(ROOT)}")


if __name__ == "__main__":
    main()

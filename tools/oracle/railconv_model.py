#!/usr/bin/env python3
"""railconv_model: an independent executable model of railconv, for differential testing.

Run it in the folder where the outputs should go, exactly like railconv:

    echo NAME | python3 railconv_model.py [--file-names=locale|utf-8|shift-jis]

It prints the same console bytes, writes the same output files, the same failure line on
standard error and ends with the same exit status as the real program.  Everything is
handled as bytes; Shift-JIS text is decoded only for output file names in UTF-8.
Standard library only.
"""

import errno
import os
import re
import struct
import sys
from fractions import Fraction

# ---------------------------------------------------------------------------------------
# Fixed texts (Shift-JIS bytes) and capacities
# ---------------------------------------------------------------------------------------


def _sjis(text):
    """Shift-JIS bytes of one of our own fixed texts."""
    return text.encode("shift_jis")


PROMPT = _sjis("鉄道データファイル名 >> ")
LEDGER_FILE_NAME = _sjis("路線台帳（改）.txt")
STATION_FILE_NAME = b"station.pot"
JR_PREFIX = b"\x82\x69\x82\x71"  # ＪＲ
FULL_WIDTH_SPACE = b"\x81\x40"
UNNAMED_STATION_MARK = b"\x96\xb3\x96\xbc\x89\x77"  # 無名駅
UNNAMED_ROUTE_MARK = b"\x96\xb3\x96\xbc\x98\x48\x90\xfc"  # 無名路線
STATION_COUNT_TEXT = _sjis("駅データ出力")
UNNAMED_NODE_TEXT = _sjis("台帳に無記載のノードデータ")
UNNAMED_ROUTE_TEXT = _sjis("無名路線:")
SEPARATOR = b"\x27"  # between the parts of a coordinate text

assert LEDGER_FILE_NAME == bytes.fromhex("984890fc91e492a0816989fc816a") + b".txt"

NNLK = 73809
NNPK = 500
NNST = 35745
NNRT = 7720
NNPE = 1500

BLANK = 0x20
CRLF = b"\r\n"
U64_MAX = (1 << 64) - 1
INT_RANGE = {32: (-(1 << 31), (1 << 31) - 1), 64: (-(1 << 63), (1 << 63) - 1)}

# Console units as they show in failure lines.
CONSOLE_IN_UNIT = 5
CONSOLE_IN_NAME = b"stdin"
DATA_UNIT = 10
POINT_UNIT = 20

FAILURE_TEXTS = {
    9: b"permission to access file denied, unit %d, file %s",
    10: b"cannot overwrite existing file, unit %d, file %s",
    24: b"end-of-file during read, unit %d, file %s",
    29: b"file not found, unit %d, file %s",
    30: b"open failure, unit %d, file %s",
    38: b"error during write, unit %d, file %s",
    43: b"file name sp" b"ecification error, unit %d, file %s",  # one text, split on purpose
    64: b"input conversion error, unit %d, file %s",
}

STATION_TAIL = b"/alt=-1/col=12/pda=01-JAN-95/pti=00:00:00"
TOKYO_DATUM_LINE = (b"DAT=Tokyo mean/Bessel ", b"1841/739.845/0.10037485/-146/507/681")
WGS84_DATUM_LINE = b"DAT=WGS84"

TRACK_HEADER = [
    b"H  SOFTWARE NAME & VERSION",
    b"I  PCX5 2.09",
    b"",
    b"H  COORDINATE SYSTEM",
    b"U  LAT LON DEG",
    b"",
]
TRACK_DATUM_ROWS = [
    b"H  R DATUM                IDX "
    + b"DA            DF            DX"
    + b"            DY            DZ",
    b"M  G Tokyo                116 "
    + b"+7.398450e+02 +1.003748e-05 "
    + b"-1.464140e+02 +5.073370e+02 +6.805070e+02",
]

# Field groups of the grouped rows: (width, target bits) per field.
POINT_GROUP = ((8, 32), (8, 32))  # lon, lat
REFERENCE_GROUP = ((6, 64), (6, 64), (2, 32))  # refKeyA, refKeyB, ignored
GROUPS_PER_ROW = 5


# ---------------------------------------------------------------------------------------
# Run stops
# ---------------------------------------------------------------------------------------


class Failure(Exception):
    """A run-stopping failure: number, unit and full path of the file."""

    def __init__(self, number, unit, path):
        super().__init__(number)
        self.number = number
        self.unit = unit
        self.path = path

    def line(self):
        text = FAILURE_TEXTS[self.number].replace(b"%d", b"%d" % self.unit)
        text = text.replace(b"%s", self.path)
        return b"railconv: severe (%d): " % self.number + text + CRLF


class CapacityStop(Exception):
    """A checked capacity limit: one list-directed console row, then exit status 1."""

    def __init__(self, text, value):
        super().__init__(text)
        self.text = text
        self.value = value


# ---------------------------------------------------------------------------------------
# Small arithmetic and Shift-JIS helpers
# ---------------------------------------------------------------------------------------


def tdiv(a, b):
    """Integer division truncating toward zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def trem(a, b):
    """Remainder that keeps the sign of the dividend."""
    return a - b * tdiv(a, b)


def is_lead_byte(b):
    return 0x81 <= b <= 0x9F or 0xE0 <= b <= 0xFC


def before_first_blank(name):
    """The bytes of a name before its first blank byte 0x20."""
    cut = name.find(b" ")
    return name if cut < 0 else name[:cut]


def to_float32(x):
    """Round a double to the nearest single-precision value and widen it again."""
    return struct.unpack("<f", struct.pack("<f", x))[0]


# ---------------------------------------------------------------------------------------
# Field writers
# ---------------------------------------------------------------------------------------


def int_text(value, width, digits=1):
    """Iw.m: right-aligned, at least `digits` digits, "-" before a negative value,
    asterisks when it needs more than `width` columns."""
    text = ("-" if value < 0 else "") + str(abs(value)).rjust(digits, "0")
    if len(text) > width:
        return b"*" * width
    return text.rjust(width).encode("ascii")


def char_text(value, width):
    """Aw: blanks on the left of a shorter value, else its leftmost `width` bytes."""
    if width > len(value):
        return b" " * (width - len(value)) + value
    return value[:width]


def fixed_text(x, width, decimals):
    """Fw.d of a double: its exact binary value rounded half to even by magnitude."""
    exact = Fraction(x)
    negative = exact < 0
    scaled = round(abs(exact) * 10**decimals)  # Fraction rounds ties to even
    whole, frac = divmod(scaled, 10**decimals)
    sign = "-" if negative else ""
    frac_digits = str(frac).rjust(decimals, "0")
    text = "%s%d.%s" % (sign, whole, frac_digits)
    if whole == 0 and len(text) > width:
        text = "%s.%s" % (sign, frac_digits)  # the leading 0 goes only to avoid overflow
    if len(text) > width:
        return b"*" * width
    return text.rjust(width).encode("ascii")


def list_row(text, value):
    """writeListRow: a blank, the text, the value in 12 columns (row end added by caller)."""
    return b" " + text + int_text(value, 12)


# ---------------------------------------------------------------------------------------
# Input: rows and fixed-column fields
# ---------------------------------------------------------------------------------------


class InputUnit:
    """An open text file being read row by row.  Rows end at LF; only a CR standing right
    before the LF is dropped; a last row without LF is still a row."""

    def __init__(self, unit, path, data):
        self.unit = unit
        self.path = path
        self.data = data
        self.pos = 0

    def next_row(self, end_ok=False):
        """The next row; at the end of the file None when end_ok, else failure 24."""
        if self.pos >= len(self.data):
            if end_ok:
                return None
            raise Failure(24, self.unit, self.path)
        nl = self.data.find(b"\n", self.pos)
        if nl < 0:
            row = self.data[self.pos :]
            self.pos = len(self.data)
            return row
        row = self.data[self.pos : nl]
        self.pos = nl + 1
        return row[:-1] if row.endswith(b"\r") else row

    def fail(self, number):
        return Failure(number, self.unit, self.path)


def parse_int_field(raw, bits):
    """Value of an integer field's bytes, or None when they do not hold a valid integer.
    Leading blanks, one sign, then digits with blanks ignored anywhere; a tab fails."""
    if b"\t" in raw:
        return None
    i, n = 0, len(raw)
    while i < n and raw[i] == BLANK:
        i += 1
    negative = False
    if i < n and raw[i] in b"+-":
        negative = raw[i] == 0x2D
        i += 1
    magnitude = 0
    for b in raw[i:]:
        if b == BLANK:
            continue
        if not 0x30 <= b <= 0x39:
            return None
        magnitude = magnitude * 10 + (b - 0x30)
        if magnitude > U64_MAX:
            return None
    value = -magnitude if negative else magnitude
    low, high = INT_RANGE[bits]
    if not low <= value <= high:
        return None
    return value


class FieldCursor:
    """Fixed-column fields of one row, taken left to right from column 1.
    Bytes past the row's end read as blanks."""

    def __init__(self, unit, row):
        self.unit = unit
        self.row = row
        self.col = 0  # 0-based column where the next field starts

    def _bytes(self, width):
        raw = self.row[self.col : self.col + width]
        return raw + b" " * (width - len(raw))

    def int_field(self, width, bits=32):
        raw = self._bytes(width)
        comma = raw.find(b",")
        if comma >= 0:
            # The field ends before the comma; the next one starts right after it.
            raw = raw[:comma]
            self.col += comma + 1
        else:
            self.col += width
        value = parse_int_field(raw, bits)
        if value is None:
            raise self.unit.fail(64)
        return value

    def char_field(self, width, length):
        raw = self._bytes(width)
        self.col += width
        if width < length:
            return raw + b" " * (length - width)
        return raw[width - length :]


def read_groups(unit, group, count):
    """`count` groups of integer fields, five groups to a row; a count of 0 or less still
    consumes one row.  After the last group the rest of its row is ignored."""
    cursor = FieldCursor(unit, unit.next_row())
    in_row = 0
    values = []
    while len(values) < count:
        if in_row == GROUPS_PER_ROW:
            cursor = FieldCursor(unit, unit.next_row())
            in_row = 0
        values.append(tuple(cursor.int_field(w, bits) for w, bits in group))
        in_row += 1
    return values


def skip_rows(unit, count):
    """Skip `count` rows, whatever they hold (none for 0 or less)."""
    for _ in range(count if count > 0 else 0):
        unit.next_row()


# ---------------------------------------------------------------------------------------
# List-directed input (title and header)
# ---------------------------------------------------------------------------------------

_PLAIN_INT = re.compile(rb"[+-]?[0-9]+")
_REAL = re.compile(rb"[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eEdD][+-]?[0-9]+)?")
_REPEAT = re.compile(rb"([0-9]+)\*(.*)", re.S)
_VALUE_ENDS = b" ,/"


def list_int_value(token, unit):
    """A list-directed integer: sign and digits, or a real form truncated toward zero;
    it must fit 32 bits."""
    if _PLAIN_INT.fullmatch(token):
        value = int(token)
    elif _REAL.fullmatch(token):
        real = float(token.replace(b"d", b"e").replace(b"D", b"e"))
        if real != real or real in (float("inf"), float("-inf")):
            raise unit.fail(64)
        value = int(real)  # truncates toward zero
    else:
        raise unit.fail(64)
    low, high = INT_RANGE[32]
    if not low <= value <= high:
        raise unit.fail(64)
    return value


def list_char_value(token, length):
    return (token + b" " * length)[:length]


def read_quoted(unit, row, pos):
    """A quoted character value from the mark at row[pos]; it may run over several rows.
    A doubled mark inside stands for one mark; a mark at the end of a row closes it."""
    mark = row[pos]
    pos += 1
    text = bytearray()
    while True:
        if pos >= len(row):
            row = unit.next_row()
            pos = 0
            continue
        b = row[pos]
        if b == mark:
            if pos + 1 < len(row) and row[pos + 1] == mark:
                text.append(mark)
                pos += 2
                continue
            return bytes(text), row, pos + 1
        text.append(b)
        pos += 1


def read_list_values(unit, targets, values):
    """Fill `values` (in place) for `targets`, a list of ("int",) or ("char", length),
    from list-directed input.  A null value or a slash leaves targets as they are."""
    wanted = len(targets)
    filled = 0
    after_value = False  # a value stands since the last comma
    row = unit.next_row()
    pos = 0
    while filled < wanted:
        if pos >= len(row):
            row = unit.next_row()
            pos = 0
            continue
        b = row[pos]
        if b == BLANK:
            pos += 1
            continue
        if b == 0x2C:  # comma
            if after_value:
                after_value = False
            else:
                filled += 1  # null value
            pos += 1
            continue
        if b == 0x2F:  # slash ends the read
            return
        target = targets[filled]
        if target[0] == "char" and b in (0x27, 0x22):
            text, row, pos = read_quoted(unit, row, pos)
            values[filled] = list_char_value(text, target[1])
            filled += 1
            after_value = True
            continue
        end = pos
        while end < len(row) and row[end] not in _VALUE_ENDS:
            end += 1
        token = row[pos:end]
        pos = end
        repeat = 1
        match = _REPEAT.fullmatch(token)
        if match and int(match.group(1)) >= 1:
            repeat = int(match.group(1))
            token = match.group(2)
            if not token:  # r* alone: r null values
                filled = min(wanted, filled + repeat)
                after_value = True
                continue
        for _ in range(repeat):
            if filled >= wanted:
                break  # repeats past the last target are dropped
            target = targets[filled]
            if target[0] == "int":
                values[filled] = list_int_value(token, unit)
            else:
                values[filled] = list_char_value(token, target[1])
            filled += 1
        after_value = True


# ---------------------------------------------------------------------------------------
# Railway data file records
#
# The columns are written out here, reader by reader, on purpose: railconv, its tests, railgen
# and the fuzz corpus take them from one table (input/record_layout.h), and this model is the
# independent second reading that the difference test holds railconv to. Reading that table
# here would let a wrong column pass both.
# ---------------------------------------------------------------------------------------


def read_title(unit):
    """The title row: one list-directed character value into 120 bytes, discarded."""
    read_list_values(unit, [("char", 120)], [b" " * 120])


def read_header(unit, header):
    """The seven header integers, list-directed; `header` keeps the values not given."""
    read_list_values(unit, [("int",)] * 7, header)


def read_node_record(unit):
    c = FieldCursor(unit, unit.next_row())
    c.char_field(3, 3)
    c.int_field(6)
    c.int_field(6)
    lon = c.int_field(8)
    lat = c.int_field(8)
    is_station = c.int_field(2)
    code = c.int_field(10, 64)
    c.int_field(3)
    c.int_field(2)
    c.int_field(6)
    c.int_field(6)
    return lon, lat, is_station, code


def read_link_header(unit):
    c = FieldCursor(unit, unit.next_row())
    c.char_field(3, 3)
    key_a = c.int_field(6)
    c.int_field(6)
    c.int_field(6)
    c.int_field(6)
    key_b = c.int_field(6)
    c.int_field(2)
    c.int_field(10, 64)
    point_count = c.int_field(6)
    return key_a, key_b, point_count


def read_line_header(unit):
    c = FieldCursor(unit, unit.next_row())
    c.char_field(3, 3)
    for _ in range(4):
        c.int_field(6)
    c.int_field(8)
    line_flag = c.int_field(2)
    route_code = c.int_field(10, 64)
    ref_count = c.int_field(6)
    return line_flag, route_code, ref_count


def read_station_record(unit):
    c = FieldCursor(unit, unit.next_row())
    c.char_field(3, 3)
    code = c.int_field(10, 64)
    c.int_field(3)
    name = c.char_field(60, 60)
    return code, name


def read_route_record(unit):
    """One route record, or None at the end of the file."""
    row = unit.next_row(end_ok=True)
    if row is None:
        return None
    c = FieldCursor(unit, row)
    c.char_field(3, 3)
    code = c.int_field(10, 64)
    c.int_field(3)
    kind = c.int_field(2)
    name = c.char_field(58, 60)  # the 58 bytes read and two blanks
    return code, kind, name


# ---------------------------------------------------------------------------------------
# Names and texts
# ---------------------------------------------------------------------------------------


def clean_route_name(name, kind):
    """Route name cleaning: "ＪＲ" for kinds 1 and 2, full-width spaces that start a
    character in positions 1..58 become blanks, then the characters of positions 1..58
    without the one-byte blanks, left-aligned; a two-byte character whose trail byte lies
    past position 58 is left out."""
    work = bytearray((JR_PREFIX + name)[:60] if kind in (1, 2) else name)
    i = 0
    while i < 58:
        if is_lead_byte(work[i]):
            if work[i : i + 2] == FULL_WIDTH_SPACE:
                work[i] = work[i + 1] = BLANK
            i += 2
        else:
            i += 1
    kept = bytearray()
    i = 0
    while i < 58:
        b = work[i]
        if is_lead_byte(b):
            if i + 1 >= 58:
                break
            kept += work[i : i + 2]
            i += 2
        else:
            if b != BLANK:
                kept.append(b)
            i += 1
    return bytes(kept).ljust(60, b" ")


def unnamed_station_name(code):
    return (int_text(code, 10, 10) + UNNAMED_STATION_MARK).ljust(60, b" ")


def unnamed_route_name(code):
    return (int_text(code, 8, 8) + UNNAMED_ROUTE_MARK).ljust(60, b" ")


def station_label(name):
    """The name up to its first blank, at most 56 bytes, without a trailing lead byte
    whose trail byte falls outside the label."""
    length = 0
    while length < 56 and name[length] != BLANK:
        length += 1
    i = 0
    while i < length:
        if is_lead_byte(name[i]):
            if i + 1 >= length:
                return name[:i]
            i += 2
        else:
            i += 1
    return name[:length]


def coordinate_text(v):
    """ddd'mm'ss't of a coordinate in tenths of an arc-second (11 bytes)."""
    degrees = tdiv(v, 36000)
    minutes = tdiv(v - 36000 * degrees, 600)
    rest = v - 36000 * degrees - 600 * minutes
    seconds = tdiv(rest, 10)
    tenths = rest - 10 * seconds
    return (
        int_text(degrees, 3, 3)
        + SEPARATOR
        + int_text(minutes, 2, 2)
        + SEPARATOR
        + int_text(seconds, 2, 2)
        + SEPARATOR
        + int_text(tenths, 1)
    )


def console_name_field(name, width=30):
    """A name in a 30-byte console field; a two-byte character that would begin at the
    last byte gives way to a blank."""
    i = 0
    while i < width:
        if is_lead_byte(name[i]):
            if i == width - 1:
                return name[: width - 1] + b" "
            i += 2
        else:
            i += 1
    return name[:width]


def track_prefix(code):
    """Two characters from the route code's quotient by 1000000: "0d" for 0..9."""
    quotient = tdiv(code, 1000000)
    if 0 <= quotient <= 9:
        return b"0%d" % quotient
    return int_text(quotient, 2)


def track_file_name(code, name):
    """Prefix (none when the unnamed-route marker starts at byte 1..53), the name before
    its first blank with "/" and NUL made "_", then ".trk"."""
    has_marker = any(name[i : i + 8] == UNNAMED_ROUTE_MARK for i in range(53))
    prefix = b"" if has_marker else track_prefix(code)
    text = before_first_blank(name).replace(b"/", b"_").replace(b"\x00", b"_")
    return prefix + text + b".trk"


def point_row(lon, lat):
    latitude = lat / 36000
    longitude = to_float32(lon / 36000)
    return b"T  N" + fixed_text(latitude, 10, 7) + b" E" + fixed_text(longitude, 11, 7)


# ---------------------------------------------------------------------------------------
# Files
# ---------------------------------------------------------------------------------------


# The JIS symbols that keep their JIS meaning in UTF-8 names (cp932 maps them elsewhere).
JIS_SYMBOLS = {
    b"\x81\x60": "\u301c",
    b"\x81\x61": "\u2016",
    b"\x81\x7c": "\u2212",
    b"\x81\x91": "\u00a2",
    b"\x81\x92": "\u00a3",
    b"\x81\xca": "\u00ac",
}
# Single bytes that Python's cp932 decodes but the C library's CP932 does not.
NO_CHARACTER = {0x80, 0xA0, 0xFD, 0xFE, 0xFF}


def is_trail_byte(b):
    return 0x40 <= b <= 0xFC and b != 0x7F


def utf8_file_name(name):
    """A Shift-JIS name as UTF-8: a lead byte with a trail byte is one character, any other
    byte one; a character without a UTF-8 form is "_"."""
    out = []
    i = 0
    while i < len(name):
        width = 2 if is_lead_byte(name[i]) and i + 1 < len(name) and is_trail_byte(name[i + 1]) else 1
        char = name[i : i + width]
        i += width
        if char in JIS_SYMBOLS:
            out.append(JIS_SYMBOLS[char])
            continue
        if width == 1 and char[0] in NO_CHARACTER:
            out.append("_")
            continue
        try:
            out.append(char.decode("cp932"))
        except UnicodeDecodeError:
            out.append("_")
    return "".join(out).encode("utf-8")


def locale_says_utf8():
    """LC_ALL, LC_CTYPE or LANG, the first set and not empty, names UTF-8 as its charset."""
    for variable in ("LC_ALL", "LC_CTYPE", "LANG"):
        value = os.environ.get(variable, "")
        if value:
            name = value.split("@")[0]
            charset = name.split(".", 1)[1] if "." in name else name
            return charset.lower().replace("-", "").replace("_", "") == "utf8"
    return False


def full_path(name):
    """Absolute, lexically normalised path for messages; the current directory for ''."""
    if not name:
        return os.getcwdb()
    return os.path.normpath(os.path.abspath(name))


def open_failure_number(error):
    code = error.errno
    if code in (errno.EACCES, errno.EPERM):
        return 9
    if code in (errno.ENOENT, errno.ENOTDIR):
        return 29
    if code in (errno.ENAMETOOLONG, errno.EINVAL, errno.EILSEQ):
        return 43
    return 30


class OutputUnit:
    """An open output text file; every row ends with CR LF."""

    def __init__(self, unit, path, fd):
        self.unit = unit
        self.path = path
        self.fd = fd

    def write(self, data):
        try:
            while data:
                written = os.write(self.fd, data)
                data = data[written:]
        except OSError:
            raise Failure(38, self.unit, self.path) from None

    def row(self, data=b""):
        self.write(data + CRLF)

    def close(self):
        fd, self.fd = self.fd, None
        if fd is not None:
            try:
                os.close(fd)
            except OSError:
                raise Failure(38, self.unit, self.path) from None


# ---------------------------------------------------------------------------------------
# The run
# ---------------------------------------------------------------------------------------


class Run:
    def __init__(self, stdin, stdout, stderr, utf8_names=False):
        self.utf8_names = utf8_names
        self.stdin = stdin
        self.stdout = stdout
        self.stderr = stderr
        self.open_outputs = []
        self.input_name = b""
        self.datum_is_wgs84 = False
        self.input_identity = None  # (device, inode) of the railway data file
        self.header = [0] * 7
        self.links = []  # (keyA, keyB, [(lon, lat), ...])
        self.first_link = {}  # (keyA, keyB) -> first index
        self.stations = []  # (code, name)
        self.first_station = {}  # code -> first index (1-based)
        self.routes = []  # [code, kind, name]
        self.first_route = {}  # code -> first index (1-based)
        self.data_unit = None

    # --- console --------------------------------------------------------------------

    def console(self, data):
        try:
            self.stdout.write(data)
            self.stdout.flush()
        except OSError:
            pass

    def console_row(self, data):
        self.console(data + CRLF)

    # --- files ----------------------------------------------------------------------

    def open_input(self, unit):
        """The railway data file, read only; its identity is kept for the same-file test."""
        name = self.input_name
        path = full_path(name)
        if not name or b"\x00" in name:
            raise Failure(43, unit, path)
        try:
            fd = os.open(name, os.O_RDONLY)
        except OSError as error:
            raise Failure(open_failure_number(error), unit, path) from None
        try:
            status = os.fstat(fd)
            chunks = []
            while True:
                chunk = os.read(fd, 1 << 20)
                if not chunk:
                    break
                chunks.append(chunk)
        except OSError:
            raise Failure(30, unit, path) from None
        finally:
            os.close(fd)
        self.input_identity = (status.st_dev, status.st_ino)
        return InputUnit(unit, path, b"".join(chunks))

    def is_input_file(self, name):
        try:
            status = os.stat(name)
        except (OSError, ValueError):
            return False
        return (status.st_dev, status.st_ino) == self.input_identity

    def open_output(self, unit, name, mode):
        """mode: "default" (created or emptied), "append" (must exist) or "new"."""
        if self.utf8_names:
            name = utf8_file_name(name)
        path = full_path(name)
        if b"\x00" in name or not name:
            raise Failure(43, unit, path)
        if mode != "new" and self.is_input_file(name):
            raise Failure(10, unit, path)
        flags = os.O_WRONLY
        if mode == "default":
            flags |= os.O_CREAT | os.O_TRUNC
        elif mode == "append":
            flags |= os.O_APPEND
        else:
            flags |= os.O_CREAT | os.O_EXCL
        try:
            fd = os.open(name, flags, 0o666)
        except OSError as error:
            if mode == "new" and error.errno == errno.EEXIST:
                raise Failure(10, unit, path) from None
            raise Failure(open_failure_number(error), unit, path) from None
        out = OutputUnit(unit, path, fd)
        self.open_outputs.append(out)
        return out

    def close_output(self, out):
        self.open_outputs.remove(out)
        out.close()

    def close_everything(self):
        """Closing after a stop: errors here are not reported."""
        for out in self.open_outputs:
            try:
                out.close()
            except Failure:
                pass
        self.open_outputs = []

    # --- the run sequence -----------------------------------------------------------

    def execute(self):
        try:
            self.dialog()
            self.load_pass()
            self.write_route_ledger()
            self.write_station_file()
            self.write_track_files()
            return 0
        except CapacityStop as stop:
            self.console_row(list_row(stop.text, stop.value))
            self.close_everything()
            return 1
        except Failure as failure:
            try:
                self.stderr.write(failure.line())
                self.stderr.flush()
            except OSError:
                pass
            self.close_everything()
            return failure.number

    def dialog(self):
        """The prompt, then one row of the console as an 80-byte name."""
        self.console(PROMPT)
        line = self.stdin.readline() if self.stdin is not None else b""
        if not line:
            raise Failure(24, CONSOLE_IN_UNIT, CONSOLE_IN_NAME)
        if line.endswith(b"\n"):
            line = line[:-1]
            if line.endswith(b"\r"):
                line = line[:-1]
        name = line[:80].ljust(80, b" ")
        self.datum_is_wgs84 = b"2K" in name
        self.input_name = name.rstrip(b" ")

    # --- LoadPass -------------------------------------------------------------------

    def load_pass(self):
        unit = self.open_input(DATA_UNIT)
        read_title(unit)
        read_header(unit, self.header)
        node_rows, link_rows, line_rows = self.header[1:4]
        station_count = max(0, self.header[4])
        route_count = max(0, self.header[6])
        skip_rows(unit, node_rows)
        self.load_links(unit, link_rows)
        self.console_row(b"LINK DATA:" + int_text(len(self.links), 5))
        skip_rows(unit, line_rows)
        self.load_stations(unit, station_count)
        self.load_routes(unit, route_count)

    def load_links(self, unit, link_rows):
        running = 0
        for index in range(1, max(0, link_rows) + 1):
            key_a, key_b, point_count = read_link_header(unit)
            running += 1
            if index > NNLK:
                raise CapacityStop(b"nlk over NNLK", index)
            if point_count > NNPK:
                raise CapacityStop(b"npk over NNPK", point_count)
            points = read_groups(unit, POINT_GROUP, point_count)
            running += tdiv(point_count - 1, 5) + 1
            self.links.append((key_a, key_b, points))
            self.first_link.setdefault((key_a, key_b), index)
            if running >= link_rows:
                break

    def load_stations(self, unit, station_count):
        for index in range(1, station_count + 1):
            code, name = read_station_record(unit)
            if index > NNST:
                raise CapacityStop(b"nst over NNST", index)
            self.add_station(code, name)

    def load_routes(self, unit, route_count):
        """Up to route_count records; the end of the file ends the section quietly, and
        the ledger holds the records read."""
        for index in range(1, route_count + 1):
            record = read_route_record(unit)
            if record is None:
                break
            code, kind, name = record
            if index > NNRT:
                raise CapacityStop(b"nrt over NNRT", index)
            self.add_route(code, kind, clean_route_name(name, kind))

    def add_station(self, code, name):
        self.stations.append((code, name))
        self.first_station.setdefault(code, len(self.stations))
        return len(self.stations)

    def add_route(self, code, kind, name):
        self.routes.append((code, kind, name))
        self.first_route.setdefault(code, len(self.routes))
        return len(self.routes)

    # --- route ledger file ----------------------------------------------------------

    def write_route_ledger(self):
        out = self.open_output(DATA_UNIT, LEDGER_FILE_NAME, "default")
        for code, kind, name in self.routes:
            out.row(int_text(code, 10) + int_text(kind, 3) + b" " + char_text(name, 60))
        self.close_output(out)

    # --- station.pot (the walk's first part) ----------------------------------------

    def write_station_file(self):
        unit = self.open_input(DATA_UNIT)
        pot = self.open_output(POINT_UNIT, STATION_FILE_NAME, "default")
        if self.datum_is_wgs84:
            pot.row(WGS84_DATUM_LINE)
        else:
            pot.row(b"".join(TOKYO_DATUM_LINE))
        read_title(unit)
        read_header(unit, self.header)
        node_rows = self.header[1]
        unnamed = 0
        for _ in range(max(0, node_rows)):
            lon, lat, is_station, code = read_node_record(unit)
            if is_station == 0:
                continue
            index = self.first_station.get(code)
            if index is None:
                index = len(self.stations) + 1
                if index > NNST:
                    raise CapacityStop(b"nst over NNST", index)
                self.add_station(code, unnamed_station_name(code))
                unnamed += 1
            label = station_label(self.stations[index - 1][1])
            pot.row(
                b"ORD=POI/tex="
                + label
                + b"/ido="
                + coordinate_text(lat)
                + b"/kei="
                + coordinate_text(lon)
                + STATION_TAIL
            )
        self.console_row(int_text(len(self.stations), 5) + STATION_COUNT_TEXT)
        self.console_row(b" " * 5 + UNNAMED_NODE_TEXT + int_text(unnamed, 5))
        self.close_output(pot)
        self.data_unit = unit

    # --- track files (the walk's second part) ---------------------------------------

    def write_track_files(self):
        unit = self.data_unit
        link_rows, line_rows = self.header[2], self.header[3]
        skip_rows(unit, link_rows)
        created = set()
        segments = {}
        line_records = 0
        running = 0
        unnamed = 0
        for _ in range(max(0, line_rows)):
            line_flag, route_code, ref_count = read_line_header(unit)
            line_records += 1
            running += 1
            if ref_count > NNPE:
                raise CapacityStop(b"npe over NNPE", ref_count)
            references = read_groups(unit, REFERENCE_GROUP, ref_count)
            if line_flag != 0:
                line_route, file_route, added = self.resolve_routes(route_code)
                unnamed += added
                self.write_line(line_route, file_route, references, created, segments)
            running += tdiv(ref_count - 1, 5) + 1
            if running >= line_rows:
                break
        self.console_row(b"LINE DATA:" + int_text(line_records, 5))
        self.console_row(UNNAMED_ROUTE_TEXT + int_text(unnamed, 5))
        self.data_unit = None

    def resolve_routes(self, route_code):
        """(line route, file route, unnamed routes added) for a line's route code."""
        index = self.first_route.get(route_code)
        if index is None:
            index = len(self.routes) + 1
            if index > NNRT:
                raise CapacityStop(b"nrt over NNRT", index)
            self.add_route(route_code, 5, unnamed_route_name(route_code))
            return index, index, 1
        if trem(route_code, 100) > 0:
            base = self.first_route.get(tdiv(route_code, 100) * 100)
            if base is not None:
                return index, base, 0
        return index, index, 0

    def write_line(self, line_route, file_route, references, created, segments):
        file_code, _, file_name = self.routes[file_route - 1]
        line_name = self.routes[line_route - 1][2]
        name = track_file_name(file_code, file_name)
        if file_route not in created:
            out = self.open_output(POINT_UNIT, name, "new")
            self.console_row(
                int_text(file_route, 5)
                + b" "
                + int_text(line_route, 5)
                + b" "
                + console_name_field(file_name)
                + console_name_field(line_name)
            )
            created.add(file_route)
            for row in TRACK_HEADER:
                out.row(row)
            if not self.datum_is_wgs84:
                for row in TRACK_DATUM_ROWS:
                    out.row(row)
        else:
            out = self.open_output(POINT_UNIT, name, "append")
        title = b"H  " + before_first_blank(line_name)
        for ref_a, ref_b, _ in references:
            link = self.first_link.get((ref_a, ref_b))
            segments[file_route] = segments.get(file_route, 0) + 1
            out.row()
            out.row(title + b"(" + int_text(segments[file_route], 4, 4) + b")")
            out.row()
            out.row(b"H  LATITUDE    LONGITUDE")
            if link is not None:
                for lon, lat in self.links[link - 1][2]:
                    out.row(point_row(lon, lat))
        self.close_output(out)


class _Discard:
    """Stands in for a console stream that the process was started without."""

    def write(self, data):
        return len(data)

    def flush(self):
        pass


def main():
    stdin = sys.stdin.buffer if sys.stdin is not None else None
    stdout = sys.stdout.buffer if sys.stdout is not None else _Discard()
    stderr = sys.stderr.buffer if sys.stderr is not None else _Discard()
    choice = sys.argv[1][len("--file-names=") :] if len(sys.argv) > 1 else "locale"
    utf8_names = choice == "utf-8" or (choice == "locale" and locale_says_utf8())
    run = Run(stdin, stdout, stderr, utf8_names)
    return run.execute()


if __name__ == "__main__":
    sys.exit(main())

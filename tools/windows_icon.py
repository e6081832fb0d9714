#!/usr/bin/env python3
"""Draws railconv.exe's icon, a stretch of track on a blue tile with a station's mark, and
writes it as a Windows .ico (32-bit images with their alpha, one per size Explorer shows).

Usage: windows_icon.py OUTPUT.ico

The icon is drawn here rather than taken from elsewhere, so that it is the project's own; the
file it writes is kept in app/railconv/railconv.ico, and this script makes the same bytes again.
"""
import struct
import sys

SIZES = (16, 24, 32, 48, 64)
SUPERSAMPLE = 4  # samples a side in each pixel, for smooth edges

TILE = (0x1F, 0x4E, 0x79)  # the blue of the tile
RAIL = (0xF2, 0xF2, 0xF2)
SLEEPER = (0xB0, 0x8A, 0x5E)
STATION = (0xE0, 0x3C, 0x31)
RING = (0xFF, 0xFF, 0xFF)


def colour_at(x, y):
    """The colour and coverage at (x, y) in the unit square, y down; None outside the tile."""
    # A tile with rounded corners.
    radius, inset = 0.18, 0.03
    cx = min(max(x, inset + radius), 1 - inset - radius)
    cy = min(max(y, inset + radius), 1 - inset - radius)
    if (x - cx) ** 2 + (y - cy) ** 2 > radius**2:
        return None
    # The station's mark: a red disc in a white ring, over the track.
    d2 = (x - 0.5) ** 2 + (y - 0.5) ** 2
    if d2 <= 0.13**2:
        return STATION
    if d2 <= 0.19**2:
        return RING
    # Two rails and the sleepers under them.
    if 0.31 <= x <= 0.37 or 0.63 <= x <= 0.69:
        if 0.1 <= y <= 0.9:
            return RAIL
    if 0.22 <= x <= 0.78 and 0.1 <= y <= 0.9 and ((y - 0.1) % 0.16) < 0.06:
        return SLEEPER
    return TILE


def image(size):
    """BGRA rows of the icon at `size`, bottom row first, as a .ico's bitmap keeps them."""
    rows = []
    for row in range(size - 1, -1, -1):
        pixels = bytearray()
        for column in range(size):
            total = [0, 0, 0]
            covered = 0
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    x = (column + (sx + 0.5) / SUPERSAMPLE) / size
                    y = (row + (sy + 0.5) / SUPERSAMPLE) / size
                    colour = colour_at(x, y)
                    if colour is None:
                        continue
                    covered += 1
                    for i in range(3):
                        total[i] += colour[i]
            if covered == 0:
                pixels += bytes(4)
                continue
            r, g, b = (round(c / covered) for c in total)
            alpha = round(255 * covered / SUPERSAMPLE**2)
            pixels += bytes((b, g, r, alpha))
        rows.append(bytes(pixels))
    return b"".join(rows)


def icon_entry(size):
    """A BITMAPINFOHEADER, the pixels and an empty AND mask (the alpha decides)."""
    pixels = image(size)
    mask_row = ((size + 31) // 32) * 4
    mask = bytes(mask_row * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask),
                         0, 0, 0, 0)
    return header + pixels + mask


def main():
    images = [icon_entry(size) for size in SIZES]
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries = b""
    for size, data in zip(SIZES, images):
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(sys.argv[1], "wb") as out:
        out.write(directory + entries + b"".join(images))


if __name__ == "__main__":
    main()

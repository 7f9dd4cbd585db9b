#!/usr/bin/env python3
"""Checks that two screenshots of the main menu differ where the data folder's art is drawn.

Usage: png_regions.py WITH_DATA.png FALLBACK.png
Exits 1 naming the first region where the two are (nearly) the same.
"""
import struct
import sys
import zlib

# Regions of the 1920 x 1080 menu, as (name, x0, y0, x1, y1): the backdrop's tower and moon behind
# the line-up, and the tokens chip's coin icon in the top bar.
REGIONS = [
    ("backdrop", 1000, 100, 1400, 310),
    ("coin icon", 1730, 40, 1770, 66),
    ("menu icons", 1236, 346, 1296, 406),
]
MIN_MEAN_DIFF = 2.0


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or ctype not in (2, 6) or interlace:
                raise SystemExit(f"{path}: only 8-bit RGB/RGBA, non-interlaced")
            bpp = 4 if ctype == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, bpp, rows


def mean_diff(a, b, region):
    _, x0, y0, x1, y1 = region
    (wa, ha, bpa, ra), (wb, hb, bpb, rb) = a, b
    total, n = 0, 0
    for y in range(y0, min(y1, ha, hb), 4):
        for x in range(x0, min(x1, wa, wb), 4):
            for ch in range(3):
                total += abs(ra[y][x * bpa + ch] - rb[y][x * bpb + ch])
            n += 3
    return total / max(n, 1)


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    with_data, fallback = read_png(sys.argv[1]), read_png(sys.argv[2])
    for region in REGIONS:
        d = mean_diff(with_data, fallback, region)
        print(f"{region[0]}: mean difference {d:.1f}")
        if d < MIN_MEAN_DIFF:
            print(f"start check: the menu's {region[0]} looks the same with and without the data folder",
                  file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

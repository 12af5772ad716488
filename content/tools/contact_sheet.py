#!/usr/bin/env python3
"""Shoots every match map from its overview camera and from a team B spawn with
sitefall_mapshot (under xvfb-run, at the phone's 1000 x 461) and lays the pictures out on one
contact sheet, one map a row, halved in size:
    python3 content/tools/contact_sheet.py --build build --out /tmp/maps.png
Only the standard library: PNGs are read and written with zlib.
"""
import argparse
import os
import struct
import subprocess
import sys
import tempfile
import zlib

MAPS = ["Dust2", "Sonic", "MorningStar", "Polo", "PoolDay", "SnowPool"]
VIEWS = ["overview", "spawn"]


def read_png(path):
    """8-bit RGBA, not interlaced (what the game writes): (width, height, rows)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour != 6:
                raise ValueError(path + ": only 8-bit RGBA")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b = prev[i]
            c = prev[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(
            ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        f.write(chunk(b"IEND", b""))


def halve(width, height, rows):
    out = []
    for y in range(0, height - 1, 2):
        a, b = rows[y], rows[y + 1]
        line = bytearray()
        for x in range(0, width - 1, 2):
            i = x * 4
            for c in range(4):
                line.append((a[i + c] + a[i + 4 + c] + b[i + c] + b[i + 4 + c]) // 4)
        out.append(line)
    return width // 2, height // 2, out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default="build", help="the CMake build folder")
    ap.add_argument("--out", required=True, help="the contact sheet (PNG)")
    args = ap.parse_args()
    tool = os.path.join(args.build, "app", "sitefall_mapshot")
    gap = 4
    with tempfile.TemporaryDirectory() as folder:
        tiles = []
        for name in MAPS:
            row = []
            for view in VIEWS:
                shot = os.path.join(folder, "%s_%s.png" % (name, view))
                env = dict(os.environ, SDL_AUDIODRIVER="dummy")
                env.pop("SDL_VIDEODRIVER", None)
                subprocess.run(["xvfb-run", "-a", tool, "--map", name, "--view", view,
                                "--screenshot", shot, "--frames", "3", "--width", "1000",
                                "--height", "461"], env=env, check=True,
                               stdout=subprocess.DEVNULL)
                row.append(halve(*read_png(shot)))
            tiles.append(row)
    tw, th = tiles[0][0][0], tiles[0][0][1]
    width = len(VIEWS) * tw + (len(VIEWS) + 1) * gap
    height = len(MAPS) * th + (len(MAPS) + 1) * gap
    sheet = [bytearray(b"\x20\x20\x20\xff" * width) for _ in range(height)]
    for r, row in enumerate(tiles):
        for c, (w, h, pixels) in enumerate(row):
            ox, oy = gap + c * (tw + gap), gap + r * (th + gap)
            for y in range(h):
                sheet[oy + y][ox * 4:(ox + w) * 4] = pixels[y]
    write_png(args.out, width, height, sheet)
    print(args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
